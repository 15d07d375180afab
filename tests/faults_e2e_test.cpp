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
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "tests/bbs_tree.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_name.h"
#include "tests/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// The five bulletins by the base of their default file names.
const std::vector<std::string> Bases = {"VESPERA", "INBOUND", "OUTBOUND", "FAXIN", "FAXOUT"};
const std::vector<std::string> Extensions = {".ASC", ".ANS", ".AVT"};

std::vector<std::string> BulletinFiles() {
  std::vector<std::string> names;
  for (const std::string& base : Bases) {
    for (const std::string& extension : Extensions) names.push_back(base + extension);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string OldBytes(const std::string& name) { return "old " + name + " of yesterday\r\n"; }

std::vector<BbsCallRecord> Callers(int count) {
  std::vector<BbsCallRecord> calls;
  for (int i = 0; i < count; ++i) {
    calls.push_back(BbsCall(1, "Caller Number " + std::to_string(i), 14400, 5, "00:00", "00:01",
                            "Somewhere Far"));
  }
  return calls;
}

// A whole system: RemoteAccess with today's callers and MODEM.RA, FrontDoor
// 2.1x with its setup, histories holding today's calls and a last-call file,
// BGFAX with both logs, the caller import on, and every bulletin holding
// the bytes of an earlier day.
struct FaultTree {
  BbsTree Tree;
  fs::path FdDir;
  fs::path LogDir;
  fs::path FaxDir;

  explicit FaultTree(const std::string& name, int callers = 3) : Tree(MakeBbsTree(name)) {
    FdDir = Tree.DriveC / "FD";
    LogDir = FdDir / "LOG";
    FaxDir = Tree.DriveC / "BGFAX";
    fs::create_directories(LogDir);
    fs::create_directories(FaxDir);
    WriteLastCallBbs(Tree.SysDir, Callers(callers));
    WriteModemRa(Tree.SysDir, 38400);
    WriteMailerSetup(FdDir, "FD21x", "C:\\FD\\LOG\\");
    const HistoryLayout layout = HistoryLayoutOf("FD21x");
    for (const char* history : {"INBOUND.HIS", "OUTBOUND.HIS"}) {
      HistoryRecord call;
      call.Start = CurrentDateTime();
      call.Start.Hour = 0;
      call.Start.Min = 0;
      call.Address = {2, 250, 20, 0};
      call.SystemName = std::string("Remote of ") + history;
      call.Received = 12345;
      call.Sent = 678;
      WriteHistoryFile(LogDir / history, layout, CurrentDateTime(), {call});
    }
    LastCallRecord stored;
    stored.Last.Name = "An Older Caller";
    stored.Last.Start = 1;
    WriteLastCallFile(LogDir / "LASTCALL.FD", stored);
    WriteFileBytes(FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM"));
    WriteFileBytes(FaxDir / "FAXOUT.LOG", FaxLine("SENT TO"));
    WriteControlFile(Tree, "MailerSoftware FD21x\nRA_To_Mailer_Import Yes\n");
    for (const std::string& name : BulletinFiles()) {
      WriteFileBytes(Tree.TxtDir / name, OldBytes(name));
    }
  }
  ~FaultTree() {
    std::error_code ignored;
    fs::permissions(Tree.TxtDir, fs::perms::all, ignored);
    RemoveBbsTree(Tree);
  }
  FaultTree(const FaultTree&) = delete;
  FaultTree& operator=(const FaultTree&) = delete;

  ChildRun Run() const {
    ChildRun run = BbsRun(Tree);
    run.Env["FD"] = "C:\\FD";
    run.Env["BGFAX"] = "C:\\BGFAX";
    return run;
  }
};

std::map<std::string, std::string> BulletinsIn(const fs::path& dir) {
  std::map<std::string, std::string> bulletins;
  for (const std::string& name : BulletinFiles()) bulletins[name] = ReadFileBytes(dir / name);
  return bulletins;
}

// The bulletins of a run without any failure, on a system of its own.
std::map<std::string, std::string> CompleteBulletins(const std::string& name) {
  const FaultTree reference(name + "_reference");
  const ChildResult result = RunVespera(reference.Run());
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  return BulletinsIn(reference.Tree.TxtDir);
}

// The state of one bulletin after a failed run.
enum class After { Old, Emptied, Complete };

// What the run had done to each bulletin when it failed, by bulletin in the
// order of Bases.
using BulletinStates = std::array<After, 5>;

constexpr BulletinStates NothingTouched = {After::Old, After::Old, After::Old, After::Old,
                                           After::Old};

void ExpectBulletins(const fs::path& txt, const BulletinStates& states,
                     const std::map<std::string, std::string>& complete = {}) {
  EXPECT_EQ(EntryNames(txt), BulletinFiles()) << "no other file in the text-files directory";
  for (std::size_t kind = 0; kind < Bases.size(); ++kind) {
    for (const std::string& extension : Extensions) {
      const std::string name = Bases[kind] + extension;
      const std::string bytes = ReadFileBytes(txt / name);
      switch (states[kind]) {
        case After::Old:
          EXPECT_EQ(bytes, OldBytes(name)) << name;
          break;
        case After::Emptied:
          EXPECT_EQ(bytes, "") << name;
          break;
        case After::Complete:
          ASSERT_EQ(complete.count(name), 1u) << name;
          EXPECT_TRUE(bytes == complete.at(name)) << name << " differs from a run without failure";
          break;
      }
    }
  }
}

const std::regex RuntimeLine("Runtime Error : ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\n");

// The lines of the run-time error report on standard error, exit 255: the
// error, its description and the host file it was a failure of.
void ExpectRunTimeError(const ChildResult& result, const std::string& code,
                        const std::string& description) {
  EXPECT_EQ(result.ExitCode, 255) << result.Err;
  const std::size_t lineEnd = result.Err.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << result.Err;
  std::smatch match;
  const std::string runtime = result.Err.substr(0, lineEnd + 1);
  ASSERT_TRUE(std::regex_match(runtime, match, RuntimeLine)) << runtime;
  EXPECT_EQ(match[1], code);
  const std::string rest = result.Err.substr(lineEnd + 1);
  const std::string describedAs = "Error Description : " + description + "\n";
  EXPECT_EQ(rest.substr(0, describedAs.size()), describedAs);
  static const std::regex FileLine("File : /[^\n]+\n");
  EXPECT_TRUE(std::regex_match(rest.substr(std::min(describedAs.size(), rest.size())), FileLine))
      << rest;
  EXPECT_EQ(result.Out.find("All Done"), std::string::npos);
}

const std::string ReadPastEnd = "I/O Error - Disk read error, read past EOF on Typed File";
const std::string DiskWriteError = "I/O Error - Disk Write Error";
const std::string AccessDenied = "DOS Error - File Access Denied";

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

// The callers bulletin of 10,000 callers (some 800 kB) does not fit: the
// write fails with a disk write error, every bulletin keeps its old bytes
// (none was put in place yet), and no part of the new one is seen.
constexpr int ManyCallers = 10000;

TEST(Faults, DiskFullLeavesNoPartialBulletin) {
  const FaultTree fault(TestName(), ManyCallers);
  // A memory file system of 512 kB over the text-files directory, in a
  // mount namespace of the run's own, so that nothing stays mounted; the
  // bulletins are copied in before the run and out after it.
  if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system here";
  }
  const fs::path before = fault.Tree.Root / "before";
  const fs::path after = fault.Tree.Root / "after";
  fs::create_directories(before);
  for (const std::string& name : BulletinFiles()) {
    fs::copy_file(fault.Tree.TxtDir / name, before / name);
  }
  ChildRun run = fault.Run();
  run.Args = {"-m", "/bin/sh", "-c",
              "mount -t tmpfs -o size=512k tmpfs \"$2\" || exit 97\n"
              "cp -p \"$3\"/* \"$2\"/ || exit 97\n"
              "\"$1\"; rc=$?\n"
              "mkdir -p \"$4\" && cp -p \"$2\"/* \"$4\"/\n"
              "exit $rc\n",
              "sh", VESPERA_BIN, fault.Tree.TxtDir.string(), before.string(), after.string()};
  const ChildResult result = RunChild("unshare", run);
  if (result.ExitCode == 97) GTEST_SKIP() << "a small file system cannot be mounted here";
  ExpectRunTimeError(result, "101", DiskWriteError);
  ExpectBulletins(after, NothingTouched);
}

// The same with a file-size limit on the run, which fails a write the way a
// full disk does and needs no privileges.
TEST(Faults, FileSizeLimitLeavesNoPartialBulletin) {
  const FaultTree fault(TestName(), ManyCallers);
  ChildRun run = fault.Run();
  run.Args = {"-c", "trap '' XFSZ; ulimit -f 256 || exit 97; exec \"$0\"", VESPERA_BIN};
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
  EXPECT_EQ(result.Err, "Error : Cannot open C:\\FD\\SETUP.FD\n");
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
    EXPECT_EQ(result.Err, "");
    EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
    ExpectBulletins(fault.Tree.TxtDir,
                    {After::Complete, After::Complete, After::Complete, After::Complete,
                     After::Complete},
                    complete);
  }
}

}  // namespace
