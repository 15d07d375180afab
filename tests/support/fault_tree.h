#pragma once
// A whole system for the end-to-end tests of failures and of hostile hosts:
// RemoteAccess with today's callers and MODEM.RA, a FrontDoor mailer with
// its setup, histories holding today's calls and a last-call file, BGFAX
// with both logs, the caller import on, and every bulletin holding the
// bytes of an earlier day; with the checks of what a failed run leaves:
// every bulletin either as it was or complete, and the report of a
// run-time failure on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

// The five bulletins by the base of their default file names.
inline const std::vector<std::string> BulletinBases = {"VESPERA", "INBOUND", "OUTBOUND", "FAXIN",
                                                       "FAXOUT"};
inline const std::vector<std::string> BulletinExtensions = {".ASC", ".ANS", ".AVT"};

// The file names of every bulletin, in byte order.
inline std::vector<std::string> BulletinFiles() {
  std::vector<std::string> names;
  for (const std::string& base : BulletinBases) {
    for (const std::string& extension : BulletinExtensions) names.push_back(base + extension);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a bulletin holds before the run.
inline std::string OldBytes(const std::string& name) { return "old " + name + " of yesterday\r\n"; }

// How the system of a FaultTree is set up.
struct FaultSystem {
  int Callers = 3;  // today's callers in LASTCALL.BBS, all on line 1
  std::string LogOn = "00:00";
  std::string LogOff = "00:01";
  // FD21x keeps one set of files (INBOUND.HIS, OUTBOUND.HIS, LASTCALL.FD);
  // FD220 one per line (INB1.HIS, OUTB1.HIS, LASTC1.FD).
  std::string Mailer = "FD21x";
  // Lines of the mailer (MailerNodes); with FD220 each has its histories.
  int MailerNodes = 1;
  bool FaxImport = false;  // Fax_To_Mailer_Import besides the caller import
  std::string FaxStart = "00:00";
};

// FrontDoor 2.20 on one line with both imports: the last caller logged on
// six minutes ago, the fax came in two minutes after that, so that each
// import finds its call later than the one before and both write. The
// test begins no earlier than minute 10 of its day (StayWithinOneDay).
inline FaultSystem ImportSystem() {
  FaultSystem system;
  system.Mailer = "FD220";
  system.FaxImport = true;
  system.LogOn = MinutesAgo(6);
  system.LogOff = MinutesAgo(5);
  system.FaxStart = MinutesAgo(4);
  return system;
}

inline std::vector<BbsCallRecord> NumberedCallers(const FaultSystem& system) {
  std::vector<BbsCallRecord> calls;
  for (int i = 0; i < system.Callers; ++i) {
    calls.push_back(BbsCall(1, "Caller Number " + std::to_string(i), 14400, 5, system.LogOn,
                            system.LogOff, "Somewhere Far"));
  }
  return calls;
}

struct FaultTree {
  // Time enough for the runs a test makes on one tree.
  static constexpr int TreeSeconds = 120;
  BbsTree Tree;
  FaultSystem System;
  std::filesystem::path FdDir;
  std::filesystem::path LogDir;
  std::filesystem::path FaxDir;
  // The mailer's files of line 1.
  std::filesystem::path Inbound;
  std::filesystem::path Outbound;
  std::filesystem::path LastCall;

  FaultTree(const std::string& name, const FaultSystem& system)
      : Tree(MakeBbsTree(name)), System(system) {
    namespace fs = std::filesystem;
    FdDir = Tree.DriveC / "FD";
    LogDir = FdDir / "LOG";
    FaxDir = Tree.DriveC / "BGFAX";
    const bool perLine = system.Mailer == "FD220";
    Inbound = LogDir / (perLine ? "INB1.HIS" : "INBOUND.HIS");
    Outbound = LogDir / (perLine ? "OUTB1.HIS" : "OUTBOUND.HIS");
    LastCall = LogDir / (perLine ? "LASTC1.FD" : "LASTCALL.FD");
    fs::create_directories(LogDir);
    fs::create_directories(FaxDir);
    // The calls, the faxes and LASTCALL.BBS are of the day the tree is
    // made on, and the runs on it take place on that day too.
    StayWithinOneDay(TreeSeconds);
    // The mailer's files are dated by the day alone (its first second), so
    // that two trees made on one day hold the same bytes whatever second
    // each was made in.
    DateTime today = CurrentDateTime();
    today.Hour = 0;
    today.Min = 0;
    today.Sec = 0;
    WriteLastCallBbs(Tree.SysDir, NumberedCallers(system));
    WriteModemRa(Tree.SysDir, 38400);
    WriteMailerSetup(FdDir, system.Mailer, "C:\\FD\\LOG\\");
    const HistoryLayout layout = HistoryLayoutOf(system.Mailer);
    for (int line = 2; perLine && line <= system.MailerNodes; ++line) {
      for (const char* direction : {"INB", "OUTB"}) {
        WriteHistoryFile(LogDir / (direction + std::to_string(line) + ".HIS"), layout,
                         today, {});
      }
    }
    for (const fs::path& history : {Inbound, Outbound}) {
      HistoryRecord call;
      call.Start = today;
      call.Address = {2, 250, 20, 0};
      call.SystemName = "Remote of " + history.filename().string();
      call.Received = 12345;
      call.Sent = 678;
      WriteHistoryFile(history, layout, today, {call});
    }
    LastCallRecord stored;
    stored.Last.Name = "An Older Caller";
    stored.Last.Start = 1;
    WriteLastCallFile(LastCall, stored);
    WriteFileBytes(FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM", today,
                                                 system.FaxStart));
    WriteFileBytes(FaxDir / "FAXOUT.LOG", FaxLine("SENT TO", today));
    WriteControlFile(Tree, "MailerSoftware " + system.Mailer + "\nRA_To_Mailer_Import Yes\n" +
                               (system.MailerNodes > 1
                                    ? "MailerNodes " + std::to_string(system.MailerNodes) + "\n"
                                    : std::string()) +
                               (system.FaxImport ? "Fax_To_Mailer_Import Yes\n" : ""));
    for (const std::string& name : BulletinFiles()) {
      WriteFileBytes(Tree.TxtDir / name, OldBytes(name));
    }
  }
  explicit FaultTree(const std::string& name, int callers = 3)
      : FaultTree(name, FaultSystem{.Callers = callers}) {}
  ~FaultTree() {
    std::error_code ignored;
    std::filesystem::permissions(Tree.TxtDir, std::filesystem::perms::all, ignored);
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

inline std::map<std::string, std::string> BulletinsIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> bulletins;
  for (const std::string& name : BulletinFiles()) bulletins[name] = ReadFileBytes(dir / name);
  return bulletins;
}

// The bulletins of a run without any failure, on a system of its own.
inline std::map<std::string, std::string> CompleteBulletins(const std::string& name,
                                                            const FaultSystem& system = {}) {
  const FaultTree reference(name + "_reference", system);
  const ChildResult result = RunVespera(reference.Run());
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  return BulletinsIn(reference.Tree.TxtDir);
}

// The state of one bulletin after a failed run.
enum class After { Old, Emptied, Complete };

// What the run had done to each bulletin when it failed, by bulletin in the
// order of BulletinBases.
using BulletinStates = std::array<After, 5>;

inline constexpr BulletinStates NothingTouched = {After::Old, After::Old, After::Old, After::Old,
                                                  After::Old};
inline constexpr BulletinStates AllComplete = {After::Complete, After::Complete, After::Complete,
                                               After::Complete, After::Complete};

inline void ExpectBulletins(const std::filesystem::path& txt, const BulletinStates& states,
                            const std::map<std::string, std::string>& complete = {}) {
  EXPECT_EQ(EntryNames(txt), BulletinFiles()) << "no other file in the text-files directory";
  for (std::size_t kind = 0; kind < BulletinBases.size(); ++kind) {
    for (const std::string& extension : BulletinExtensions) {
      const std::string name = BulletinBases[kind] + extension;
      const std::string bytes = ReadFileBytes(txt / name);
      switch (states[kind]) {
        case After::Old:
          EXPECT_TRUE(bytes == OldBytes(name))
              << name << " is not as it was before the run: " << bytes.size() << " bytes";
          break;
        case After::Emptied:
          EXPECT_EQ(bytes.size(), 0u) << name;
          break;
        case After::Complete:
          ASSERT_EQ(complete.count(name), 1u) << name;
          EXPECT_TRUE(bytes == complete.at(name)) << name << " differs from a run without failure";
          break;
      }
    }
  }
}

// Every bulletin, read through whatever name it has, holds either its old
// bytes or the whole content of a run without failure, never a piece of
// either; a bulletin named in `skip` (one the test put something else in
// place of) is not looked at.
inline void ExpectEachOldOrComplete(const std::filesystem::path& txt,
                                    const std::map<std::string, std::string>& complete,
                                    const std::vector<std::string>& skip = {}) {
  for (const std::string& name : BulletinFiles()) {
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    const std::string bytes = ReadFileBytes(txt / name);
    ASSERT_EQ(complete.count(name), 1u) << name;
    EXPECT_TRUE(bytes == OldBytes(name) || bytes == complete.at(name))
        << name << " is neither old nor complete: " << bytes.size() << " bytes";
  }
}

inline const std::string ReadPastEnd = "I/O Error - Disk read error, read past EOF on Typed File";
inline const std::string DiskWriteError = "I/O Error - Disk Write Error";
inline const std::string AccessDenied = "DOS Error - File Access Denied";

// The lines of the run-time error report on standard error, exit 255: the
// error, its description and the host file it was a failure of.
inline void ExpectRunTimeError(const ChildResult& result, const std::string& code,
                               const std::string& description) {
  static const std::regex RuntimeLine("Runtime Error : ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\n");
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

// The report of a file the run refused to open: error 5, and the third line
// names the host file and why.
inline void ExpectRefusal(const ChildResult& result, const std::filesystem::path& hostFile,
                          const std::string& reason) {
  ExpectRunTimeError(result, "005", AccessDenied);
  const std::string fileLine = "File : " + hostFile.string() + " (" + reason + ")\n";
  EXPECT_TRUE(result.Err.ends_with(fileLine)) << "expected " << fileLine << "got " << result.Err;
}
