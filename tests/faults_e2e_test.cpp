// Failures of the built generator part way through a run: a bulletin
// directory that may not be written, a full disk, RemoteAccess and mailer
// files cut short, hostile control files. A failure ends with the run-time
// error report and exit code 255, and every bulletin is then either as it
// was before the run or complete, never emptied or half written; no
// temporary file stays behind. The run puts its bulletins in place all at
// once after the last of them is written, so a failure before that leaves
// every one as it was, a failure after it (in the import) every one
// complete. A planned stop on the way puts them in place as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fault_tree.h"
#include "tests/support/mounted_text_files.h"
#include "tests/support/host_faults.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// A file the run reads, cut short of its record: the read past its end is
// reported, and the bulletins stay as they were before the run when the
// file is read before they are put in place, complete when it is read
// after.
TEST(Faults, TruncatedRecordFilesLeaveNoPartialBulletin) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  const struct {
    const char* Name;
    fs::path FaultTree::*Dir;
    const char* File;
    std::size_t Keep;
    BulletinStates States;
  } cases[] = {
      // Read before anything is written.
      {"CONFIG.RA", nullptr, "CONFIG.RA", 6330, NothingTouched},
      // Read once the bulletins are staged empty, before the callers
      // bulletin: the emptied files were never put in place.
      {"MODEM.RA", nullptr, "MODEM.RA", 1000, NothingTouched},
      // Read after the callers and fax bulletins, before the mail sections:
      // the staged ones are dropped with the failure.
      {"SETUP.FD", &FaultTree::FdDir, "SETUP.FD", 14000, NothingTouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const FaultTree fault(TestName() + "_" + c.Name);
    const fs::path dir = c.Dir != nullptr              ? fault.*c.Dir
                         : std::string(c.File) == "CONFIG.RA" ? fault.Tree.RaDir
                                                              : fault.Tree.SysDir;
    const std::string whole = ReadFileBytes(dir / c.File);
    ASSERT_GT(whole.size(), c.Keep);
    WriteFileBytes(dir / c.File, whole.substr(0, c.Keep));
    const std::string lastCall = ReadFileBytes(fault.LogDir / "LASTCALL.FD");
    const std::string inbound = ReadFileBytes(fault.LogDir / "INBOUND.HIS");

    const ChildResult result = RunVespera(fault.Run());
    ExpectRunTimeError(result, "100", ReadPastEnd);
    ExpectBulletins(fault.Tree.TxtDir, c.States, complete);
    // The import fails before it writes: the mailer's files are untouched.
    EXPECT_EQ(ReadFileBytes(fault.LogDir / "LASTCALL.FD"), lastCall);
    EXPECT_EQ(ReadFileBytes(fault.LogDir / "INBOUND.HIS"), inbound);
  }
}

// The text-files directory may not be written by the run's user: bulletins
// are replaced whole, never emptied in place, so the first file cannot be
// emptied and every bulletin keeps its old bytes, whether the files
// themselves are writable or not.
TEST(Faults, UnwritableBulletinDirectoryLeavesNoPartialBulletin) {
  for (const bool filesWritable : {true, false}) {
    SCOPED_TRACE(filesWritable ? "bulletins writable" : "bulletins read-only");
    const FaultTree fault(TestName() + (filesWritable ? "_writable" : "_read_only"));
    for (const std::string& name : BulletinFiles()) {
      fs::permissions(fault.Tree.TxtDir / name, filesWritable ? fs::perms(0666) : fs::perms(0644));
    }
    fs::permissions(fault.Tree.TxtDir, fs::perms(0555));
    ChildRun run = fault.Run();
    run.Unprivileged = true;
    const ChildResult result = RunVespera(run);
    ExpectRunTimeError(result, "005", AccessDenied);
    fs::permissions(fault.Tree.TxtDir, fs::perms(0755));
    ExpectBulletins(fault.Tree.TxtDir, NothingTouched);
  }
}

// A bulletin that cannot be put in place: the host fails the rename of the
// staged VESPERA.ANS onto its name (a shim in front of the C library). The
// run reports the failed write; that bulletin keeps its old bytes and its
// staged copy goes, every other one is old or complete.
TEST(Faults, ARenameThatFailsIsReportedAndLeavesTheBulletinAsItWas) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  const FaultTree fault(TestName());
  ChildRun run = fault.Run();
  WithHostFaults(run);
  run.Env["VESPERA_FAULT_RENAME"] = "VESPERA.ANS";
  const ChildResult result = RunVespera(run);
  ExpectRunTimeError(result, "101", DiskWriteError);
  const std::string fileLine =
      "File : " + (fault.Tree.TxtDir / "VESPERA.ANS").string() + " (Input/output error)\n";
  EXPECT_TRUE(result.Err.ends_with(fileLine)) << result.Err;
  EXPECT_EQ(EntryNames(fault.Tree.TxtDir), BulletinFiles()) << "no staged copy stays";
  EXPECT_TRUE(ReadFileBytes(fault.Tree.TxtDir / "VESPERA.ANS") == OldBytes("VESPERA.ANS"));
  ExpectEachOldOrComplete(fault.Tree.TxtDir, complete);
}

// Every file of a directory, by name, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : EntryNames(dir)) files[name] = ReadFileBytes(dir / name);
  return files;
}

// A signal that comes while a host call waits ends the call early with
// EINTR, having done nothing. Here every second call of each kind that a
// signal can interrupt answers so (the shim): reads, writes, opens,
// closes, flushes, renames, the run's lock and the import's record locks,
// in a run that writes every bulletin and makes both imports. The run
// makes each such call again (a close never: its descriptor is gone all
// the same) and ends with "All Done", leaving every bulletin and every
// file of the mailer as a run without interruptions leaves them.
TEST(Faults, EveryInterruptibleCallInterruptedEverySecondTimeTheRunEndsAllDone) {
  StayWithinOneDay(2 * FaultTree::TreeSeconds, 10);
  const FaultSystem system = ImportSystem();
  const FaultTree plain(TestName() + "_plain", system);
  const FaultTree interrupted(TestName() + "_interrupted", system);
  const ChildResult reference = RunVespera(plain.Run());
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;

  const std::string historyBefore = ReadFileBytes(interrupted.Inbound);
  const std::string lastCallBefore = ReadFileBytes(interrupted.LastCall);
  const fs::path report = interrupted.Tree.Root / "interrupted-calls";
  ChildRun run = interrupted.Run();
  WithHostFaults(run);
  run.Env["VESPERA_FAULT_EINTR"] = report.string();
  const ChildResult result = RunVespera(run);
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  EXPECT_EQ(result.Out, reference.Out);
  EXPECT_EQ(BulletinsIn(interrupted.Tree.TxtDir), BulletinsIn(plain.Tree.TxtDir));
  EXPECT_EQ(EntryNames(interrupted.Tree.TxtDir), BulletinFiles()) << "no temporary stays";
  EXPECT_EQ(FilesIn(interrupted.LogDir), FilesIn(plain.LogDir));
  EXPECT_EQ(ReadFileBytes(interrupted.Inbound).size(), historyBefore.size() + 2 * HistoryRecordSize)
      << "both imports wrote the history";
  EXPECT_NE(ReadFileBytes(interrupted.LastCall), lastCallBefore);

  // Every kind of call the run makes was interrupted, and no close was
  // made again.
  std::map<std::string, int> interruptions;
  std::istringstream lines(ReadFileBytes(report));
  for (std::string line; std::getline(lines, line);) ++interruptions[line];
  for (const char* kind : {"read", "write", "pwrite", "open", "openat", "close", "fsync",
                           "renameat", "flock", "fcntl"}) {
    EXPECT_GT(interruptions[kind], 0) << kind << " was never interrupted";
  }
  EXPECT_EQ(interruptions["close made again"], 0);
}

// The callers bulletin of 10,000 callers (some 800 kB) does not fit: the
// write fails with a disk write error, every bulletin keeps its old bytes
// (none was put in place yet), and no part of the new one is seen.
constexpr int ManyCallers = 10000;

TEST(Faults, DiskFullLeavesNoPartialBulletin) {
  const FaultTree fault(TestName(), ManyCallers);
  // A memory file system of 512 kB over the text-files directory, in a
  // mount namespace of the run's own, so that nothing stays mounted; the
  // bulletins are copied in before the run and out after it.
  if (!MountNamespacesHere()) GTEST_SKIP() << "no mount namespace for a small file system here";
  const ChildResult result = RunOnMountedTextFiles(
      fault, "mount -t tmpfs -o size=512k tmpfs \"$2\" || exit 97\n", "\"$1\"");
  if (result.ExitCode == NotMountedHere) GTEST_SKIP() << "a small file system cannot be mounted here";
  ExpectRunTimeError(result, "101", DiskWriteError);
  ExpectBulletins(AfterTheRuns(fault), NothingTouched);
}

// The same with a file-size limit on the run, which fails a write the way a
// full disk does and needs no privileges.
TEST(Faults, FileSizeLimitLeavesNoPartialBulletin) {
  const FaultTree fault(TestName(), ManyCallers);
  ChildRun run = fault.Run();
  run.Args = {"-c", "trap '' XFSZ; ulimit -f 256 || exit 97; exec \"$0\"", VesperaProgram()};
  const ChildResult result = RunChild("/bin/sh", run);
  if (result.ExitCode == 97) GTEST_SKIP() << "no file-size limit can be set here";
  ExpectRunTimeError(result, "101", DiskWriteError);
  ExpectBulletins(fault.Tree.TxtDir, NothingTouched);
}

// A planned stop after the callers and fax bulletins are written: the run
// puts its bulletins in place as they stand, the emptied mail bulletins
// emptied, the others complete, before it ends with the stop's code.
TEST(Faults, PlannedStopPutsTheBulletinsInPlaceAsTheyStand) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  const FaultTree fault(TestName());
  fs::remove(fault.FdDir / "SETUP.FD");
  const ChildResult result = RunVespera(fault.Run());
  EXPECT_EQ(result.ExitCode, 12) << result.Err;
  EXPECT_EQ(result.Err, "Error : Cannot open C:\\FD\\SETUP.FD\nHost path : " +
                            (fault.FdDir / "SETUP.FD").string() + "\n");
  ExpectBulletins(
      fault.Tree.TxtDir,
      {After::Complete, After::Emptied, After::Emptied, After::Complete, After::Complete},
      complete);
}

// Control files that are no control files: the reader passes over what it
// cannot use, and the run ends normally with the bulletins of the settings
// the file leaves (here the defaults and the two lines in front).
TEST(Faults, HostileControlFilesNeverStopTheRun) {
  const std::string settings = "MailerSoftware FD21x\r\nRA_To_Mailer_Import Yes\r\n";
  std::mt19937 random(1994);
  std::string garbage;
  for (int i = 0; i < (1 << 20); ++i) {
    // Bytes above 127 and NUL only, so that no line can hold a key by chance.
    const auto byte = static_cast<unsigned char>(random() % 129);
    garbage += static_cast<char>(byte == 128 ? 0 : byte + 127);
  }
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"binary garbage", settings + garbage},
      {"a 1 MB line", settings + "MultiLine " + std::string(1 << 20, 'x') + "\r\n"},
      {"no line end at all", settings + "ANSi " + std::string(1 << 20, '=')},
      {"one CR after another", settings + std::string(1 << 20, '\r')},
      {"Ctrl-Z before the end", settings + "\x1a" + "ASCII No\r\n"},
  };
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const FaultTree fault(TestName());
    WriteFileBytes(fault.Tree.Home / "VESPERA.CTL", c.Bytes);
    const ChildResult result = RunVespera(fault.Run());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The lines that are no setting are warned of, ten at most and a count,
    // without a control byte of theirs reaching the output.
    std::istringstream warnings(result.Err);
    int lines = 0;
    for (std::string line; std::getline(warnings, line); ++lines) {
      EXPECT_TRUE(line.starts_with("Warning : VESPERA.CTL")) << line;
      EXPECT_TRUE(std::all_of(line.begin(), line.end(),
                              [](char ch) { return static_cast<unsigned char>(ch) >= 32; }))
          << line;
    }
    EXPECT_LE(lines, 11) << result.Err;
    EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
    ExpectBulletins(fault.Tree.TxtDir,
                    {After::Complete, After::Complete, After::Complete, After::Complete,
                     After::Complete},
                    complete);
  }
}

}  // namespace
