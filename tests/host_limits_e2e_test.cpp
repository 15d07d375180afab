// End-to-end runs at the limits of the host and of the control file: a
// text-files directory reached through ".." beyond a drive's root, one
// whose host path leaves no more room than its bulletins' names need, a
// control file in a directory of more than 255 characters, and a
// MailerNodes beyond what a line number can be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/long_path.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/vespera_child.h"

namespace fs = std::filesystem;

namespace {

// The bulletins a run without a mailer and without BGFAX leaves: the
// callers', and the emptied mail and fax bulletins.
std::vector<std::string> RunsBulletins() {
  std::vector<std::string> names;
  for (const char* base : {"FAXIN", "FAXOUT", "INBOUND", "OUTBOUND", "VESPERA"}) {
    for (const char* extension : {".ANS", ".ASC", ".AVT"}) names.push_back(std::string(base) + extension);
  }
  return names;
}

// ".." in CONFIG.RA's text-files directory stops at the root of drive D:,
// as on DOS: the bulletins go into D:\ESCAPED, not into a directory beside
// the drive's host directory.
TEST(HostLimits, DotsInTheTextFilesDirectoryStayOnTheDrive) {
  RaConfigFields config = SampleRaConfig();
  config.TextFilesDir = "D:\\..\\..\\ESCAPED\\";
  BbsTree tree = MakeBbsTree("dots", config);
  const fs::path driveD = tree.Root / "deep" / "d";
  fs::create_directories(driveD / "ESCAPED");
  fs::create_directories(tree.Root / "ESCAPED");
  WriteLastCallBbs(tree.SysDir, {BbsCall(1, "Dot Caller", 14400, 3, "10:00", "10:05", "Here")});
  WriteControlFile(tree, "");
  ChildRun run = BbsRun(tree);
  run.Env["VESPERA_DRIVE_D"] = driveD.string();
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("TextFiles   : D:\\..\\..\\ESCAPED\\"), std::string::npos) << result.Out;
  EXPECT_EQ(EntryNames(driveD / "ESCAPED"), RunsBulletins());
  EXPECT_EQ(EntryNames(tree.Root / "ESCAPED"), std::vector<std::string>{});
  EXPECT_NE(ReadFileBytes(driveD / "ESCAPED" / "VESPERA.ASC").find("Dot Caller"), std::string::npos);
  RemoveBbsTree(tree);
}

// Drive C: deep enough that the text-files directory's host path leaves
// just the room of the longest bulletin name (OUTBOUND.ASC, 12 characters)
// under PATH_MAX: every bulletin is written, and a temporary that a killed
// run left there is removed.
TEST(HostLimits, ATextFilesDirectoryAtTheLengthLimitGetsItsBulletins) {
  const TempTree temp{"vespera_e2e_long"};
  RaConfigFields config = SampleRaConfig();
  config.SystemDir = "C:\\S";
  const std::size_t longestName = std::string("OUTBOUND.ASC").size();
  const fs::path driveC =
      LongDirectory(temp.Root, PATH_MAX - 1 - 1 - longestName - std::string("/RA/TXT").size());
  const fs::path ra = driveC / "RA";
  const fs::path txtDir = ra / "TXT";
  fs::create_directories(txtDir);
  ASSERT_EQ(txtDir.string().size() + 1 + longestName, static_cast<std::size_t>(PATH_MAX - 1));
  fs::create_directories(driveC / "S");
  fs::create_directories(temp.Root / "home");
  fs::create_directories(temp.Root / "work");
  WriteConfigRa(ra, config);
  WriteLastCallBbs(driveC / "S", {BbsCall(1, "Long Path Caller", 14400, 3, "10:00", "10:05", "Far")});
  WriteFileBytes(temp.Root / "home" / "VESPERA.CTL", "");

  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = ".vsp-" + std::to_string(gone) + "-abcdefABCDEF.tmp";
  const int directory = open(txtDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const int made = openat(directory, stale.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(made, 0);
  close(made);

  ChildRun run;
  run.WorkDir = temp.Root / "work";
  run.Env = {{"VESPERA", (temp.Root / "home").string()},
             {"RA", "C:\\RA"},
             {"VESPERA_DRIVE_C", driveC.string()}};
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_EQ(EntryNames(txtDir), RunsBulletins());
  EXPECT_NE(ReadFileBytes(txtDir / "VESPERA.ASC").find("Long Path Caller"), std::string::npos);
  struct stat info {};
  EXPECT_NE(fstatat(directory, stale.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0) << "the stale temporary is gone";
  close(directory);
}

// VESPERA names a directory longer than any text of 255 characters: the
// run reads VESPERA.CTL there all the same (its bulletin name is taken).
TEST(HostLimits, AControlFileInADirectoryOfAnyLengthIsRead) {
  BbsTree tree = MakeBbsTree("deep_home");
  const fs::path home = LongDirectory(tree.Root, tree.Root.string().size() + 300);
  WriteFileBytes(home / "VESPERA.CTL", "ASC_Vespera DEEPHOME.ASC\r\n");
  WriteLastCallBbs(tree.SysDir, {BbsCall(1, "Deep Caller", 14400, 3, "10:00", "10:05", "Here")});
  ChildRun run = BbsRun(tree);
  run.Env["VESPERA"] = home.string();
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_NE(ReadFileBytes(tree.TxtDir / "DEEPHOME.ASC").find("Deep Caller"), std::string::npos);
  EXPECT_FALSE(fs::exists(tree.TxtDir / "VESPERA.ASC"));
  RemoveBbsTree(tree);
}

// A MailerNodes written from 32768 to 65535 is kept as a negative number:
// the run takes it as 1 and lists line 1's mail, as it does for 0.
TEST(HostLimits, AMailerNodesBelowOneIsLineOne) {
  for (const char* written : {"40000", "65535", "32768", "0"}) {
    SCOPED_TRACE(written);
    BbsTree tree = MakeBbsTree("nodes");
    const fs::path logDir = tree.DriveC / "FD" / "LOG";
    fs::create_directories(logDir);
    WriteMailerSetup(tree.DriveC / "FD", "FD220", "C:\\FD\\LOG\\");
    HistoryRecord call;
    call.Start = CurrentDateTime();
    call.Start.Hour = 0;
    call.Start.Min = 0;
    call.Address = {2, 250, 20, 0};
    call.SystemName = "Line One Caller";
    WriteHistoryFile(logDir / "INB1.HIS", HistoryLayout::Fd21x, CurrentDateTime(), {call});
    WriteControlFile(tree, std::string("MailerSoftware FD220\nMailerNodes ") + written + "\n");
    ChildRun run = BbsRun(tree);
    run.Env["FD"] = "C:\\FD";
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
    const std::string inbound = ReadFileBytes(tree.TxtDir / "INBOUND.ASC");
    EXPECT_NE(inbound.find("Todays Inbound Mail To"), std::string::npos) << inbound;
    EXPECT_NE(inbound.find("Line One Caller"), std::string::npos) << inbound;
    EXPECT_TRUE(fs::exists(logDir / "OUTB1.HIS"));
    EXPECT_FALSE(fs::exists(logDir / "INB2.HIS"));
    RemoveBbsTree(tree);
  }
}

}  // namespace
