// The built generator on a file system that keeps no owners or modes of its
// own (FAT, as a tree shared with DOS has it, CIFS and the like): copying the
// old bulletin's owner, group and mode onto its replacement is best effort,
// so run after run replaces its bulletins with what the file system gives,
// and vespera --check says that the file system keeps none.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fault_tree.h"
#include "tests/support/host_faults.h"
#include "tests/support/mounted_text_files.h"
#include "tests/support/test_name.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

// The calls that give a file its owner and mode fail as such a file system
// (or a user who may not give a file away) answers them: three runs in a
// row replace every bulletin, each time complete, also bulletins of another
// user whose owner cannot be kept.
TEST(OwnerlessFileSystems, RunAfterRunReplacesTheBulletinsWhenOwnersAndModesFail) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  for (const char* error : {"EPERM", "ENOSYS", "EOPNOTSUPP"}) {
    SCOPED_TRACE(error);
    const FaultTree fault(TestName() + "_" + error);
    if (geteuid() == 0) {
      for (const std::string& name : BulletinFiles()) {
        ASSERT_EQ(lchown((fault.Tree.TxtDir / name).c_str(), Nobody, Nobody), 0) << name;
      }
    }
    ChildRun run = fault.Run();
    WithHostFaults(run);
    run.Env["VESPERA_FAULT_OWNERS"] = error;
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("run " + std::to_string(round));
      const ChildResult result = RunVespera(run);
      EXPECT_EQ(result.ExitCode, 0) << result.Err;
      EXPECT_EQ(result.Err, "");
      EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
      ExpectBulletins(fault.Tree.TxtDir, AllComplete, complete);
    }
    // The owner could not be given back: the bulletins are the run's.
    for (const std::string& name : BulletinFiles()) {
      struct stat info {};
      ASSERT_EQ(stat((fault.Tree.TxtDir / name).c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, geteuid()) << name;
    }
  }
}

// A real FAT file system (a user-space FAT mount of a small image, in a
// mount namespace of the runs' own) in place of the text-files directory:
// three runs in a row end with "All Done", each replacing the bulletins
// the one before left, and the check names the file system.
TEST(OwnerlessFileSystems, ThreeRunsInARowOnAFatTextFilesDirectory) {
  if (std::system("command -v mkfs.vfat >/dev/null 2>&1 && command -v fusefat >/dev/null 2>&1 "
                  "&& [ -c /dev/fuse ]") != 0) {
    GTEST_SKIP() << "mkfs.vfat (dosfstools), fusefat or /dev/fuse is not here";
  }
  if (!MountNamespacesHere()) GTEST_SKIP() << "no mount namespace for the FAT file system here";
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  const FaultTree fault(TestName());
  const fs::path after = AfterTheRuns(fault);
  const ChildResult result = RunOnMountedTextFiles(
      fault,
      "mkfs.vfat -C \"$5\" 4096 >/dev/null || exit 97\n"
      "fusefat -o rw+,nonempty \"$5\" \"$2\" >/dev/null 2>&1 || exit 97\n"
      "mountpoint -q \"$2\" || exit 97\n"
      "trap 'umount \"$2\"' EXIT\n",
      "for round in 1 2 3; do \"$1\" > \"$4.$round\" 2>&1 || exit $round; done\n"
      "\"$1\" --check > \"$4.check\" 2>&1");
  if (result.ExitCode == NotMountedHere) GTEST_SKIP() << "no FAT file system can be mounted here";
  std::string runs;
  for (int round = 1; round <= 3; ++round) {
    const fs::path out = after.string() + "." + std::to_string(round);
    if (fs::exists(out)) runs += "run " + std::to_string(round) + ":\n" + ReadFileBytes(out);
  }
  ASSERT_EQ(result.ExitCode, 0) << result.Err << runs;
  for (int round = 1; round <= 3; ++round) {
    EXPECT_TRUE(ReadFileBytes(after.string() + "." + std::to_string(round)).ends_with("All Done\n"))
        << runs;
  }
  ExpectBulletins(after, AllComplete, complete);
  const std::string check = ReadFileBytes(after.string() + ".check");
  EXPECT_NE(check.find("Owners       : C:\\RA\\TXT\\ -> " + fault.Tree.TxtDir.string() +
                       " (a fuse.fusefat file system, which keeps no owners or modes: a "
                       "replaced bulletin has those it gives)\n"),
            std::string::npos)
      << check;
  EXPECT_TRUE(check.ends_with("Result       : a run would end with \"All Done\"\n")) << check;
}

}  // namespace
