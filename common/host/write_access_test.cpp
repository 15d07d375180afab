/*
 * Builds a temporary tree as root, with directories and files of differing owners and modes, maps
 * it as drive C and asks the write-access questions as nobody. A table drives CheckReplacing and
 * OwnershipOnReplace; single calls then cover writing in place, creating and opening a directory.
 * Wrong answers are counted into an exit code that must be 0, and a directory listing confirms
 * that no file appeared. A second test covers file system detection.
 */
#include "common/host/write_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

// What the user nobody may replace, create and write in place, asked as
// nobody: each answer and its reason, made without writing anything.
TEST(WriteAccess, EachAnswerIsTheOneTheUserWouldMeet) {
  if (geteuid() != 0) GTEST_SKIP() << "the files are given to other users (lchown)";
  const TempTree temp("vespera-write-access");
  const DriveMapping c('C', temp.Root);
  const fs::path open = temp.Root / "OPEN";      // nobody's own directory
  const fs::path closed = temp.Root / "CLOSED";  // root's, mode 755
  const fs::path sticky = temp.Root / "STICKY";  // root's, mode 1777
  for (const fs::path& dir : {open, closed, sticky}) fs::create_directories(dir);
  ASSERT_EQ(lchown(open.c_str(), Nobody, Nobody), 0);
  fs::permissions(closed, fs::perms(0755));
  // Set after creation, because the umask limits the mode a new directory gets.
  fs::permissions(sticky, fs::perms(01777));
  for (const fs::path& dir : {open, closed, sticky}) WriteFileBytes(dir / "ROOTS.ASC", "root's");
  WriteFileBytes(open / "MINE.ASC", "nobody's");
  ASSERT_EQ(lchown((open / "MINE.ASC").c_str(), Nobody, Nobody), 0);
  WriteFileBytes(open / "LOCKED.ASC", "read-only");
  // Nobody owns the directory, so only this mode makes replacing LOCKED.ASC fail.
  fs::permissions(open / "LOCKED.ASC", fs::perms(0444));
  const std::string refusal = "Permission denied: directory of root:root, mode 755, not writable by nobody";
  const struct {
    const char* Path;
    bool Allowed;
    std::string Reason;
    bool OwnerKept;
  } cases[] = {
      {"C:\\OPEN\\ROOTS.ASC", true, "", false},
      {"C:\\OPEN\\MINE.ASC", true, "", true},
      {"C:\\OPEN\\NEW.ASC", true, "", true},
      {"C:\\OPEN\\LOCKED.ASC", false, "Permission denied: read-only file", false},
      {"C:\\CLOSED\\ROOTS.ASC", false, refusal, false},
      {"C:\\CLOSED\\NEW.ASC", false, refusal, false},
      {"C:\\STICKY\\ROOTS.ASC", false,
       "Operation not permitted: another user's file (root:root) in a directory with the sticky "
       "bit",
       false},
      {"C:\\STICKY\\NEW.ASC", true, "", true},
  };
  const int code = ExitCodeAsNobody([&] {
    int wrong = 0;
    for (const auto& c : cases) {
      const ReplaceCheck check = CheckReplacing(c.Path);
      // With no file there, Old describes nothing, so a new file counts as keeping its owner.
      const bool ownerKept = !check.Exists || OwnershipOnReplace(check.Old).Owner;
      // Ownership is compared only for allowed replacements; the false in a refused row is not
      // checked.
      if (check.Answer.Allowed != c.Allowed || check.Answer.Reason != c.Reason ||
          (c.Allowed && ownerKept != c.OwnerKept)) {
        ADD_FAILURE() << c.Path << ": " << check.Answer.Allowed << " " << check.Answer.Reason;
        ++wrong;
      }
    }
    if (!CheckWritingInPlace("C:\\OPEN\\MINE.ASC").Allowed) ++wrong;
    // Writing in place needs rights on the file itself: root's file is refused here, though the
    // table allows replacing it through nobody's directory.
    if (CheckWritingInPlace("C:\\OPEN\\ROOTS.ASC").Allowed) ++wrong;
    if (!CheckCreating("C:\\OPEN\\NEW.ASC").Allowed) ++wrong;
    if (CheckCreatingIn("C:\\CLOSED").Reason != refusal) ++wrong;
    // Mode 755 lets others read the directory, so opening succeeds where creating is refused.
    if (!CheckOpeningDirectory("C:\\CLOSED").Allowed) ++wrong;
    return wrong;
  });
  if (code == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(EntryNames(open), (std::vector<std::string>{"LOCKED.ASC", "MINE.ASC", "ROOTS.ASC"}))
      << "nothing was made";
}

// The file systems of the host's own directories keep owners and modes.
TEST(WriteAccess, AnOrdinaryFileSystemKeepsOwners) {
  const TempTree temp("vespera-write-access-fs");
  EXPECT_EQ(FileSystemWithoutOwners(temp.Root.string()), "");
  // A directory that cannot be examined also gives the empty text.
  EXPECT_EQ(FileSystemWithoutOwners((temp.Root / "missing").string()), "");
}

}  // namespace
