// Whole runs of the generator at a clock the test sets, in real time zones:
// a run that starts a second before midnight and reads the clock again and
// again, two runs of the hour the clock repeats when daylight saving ends,
// calls across both changes, faxes of other days in the log, and imports
// from 2038 on. The runs are made in this process (the clock of a child
// cannot be set), with the environment a child's run would get.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "generator/program_run.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/in_directory.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/time_zone.h"

namespace fs = std::filesystem;

namespace {

// A RemoteAccess system with FrontDoor 2.1x (one set of files) and BGFAX,
// every file dated `day`, the caller and fax imports on.
struct ClockTree {
  BbsTree Tree;
  fs::path LogDir;
  fs::path FaxDir;

  ClockTree(const std::string& name, const DateTime& day, const std::vector<BbsCallRecord>& callers,
            const std::string& faxLog, const std::vector<HistoryRecord>& inbound = {},
            bool lastCallFile = true)
      : Tree(MakeBbsTree(name)) {
    LogDir = Tree.DriveC / "FD" / "LOG";
    FaxDir = Tree.DriveC / "BGFAX";
    fs::create_directories(LogDir);
    fs::create_directories(FaxDir);
    const DateTime noon{day.Year, day.Month, day.Day, 12, 0, 0};
    SetFileDate(WriteLastCallBbs(Tree.SysDir, callers), noon);
    WriteModemRa(Tree.SysDir, 38400);
    WriteMailerSetup(Tree.DriveC / "FD", "FD21x", "C:\\FD\\LOG\\");
    WriteHistoryFile(LogDir / "INBOUND.HIS", HistoryLayout::Fd21x, noon, inbound);
    WriteHistoryFile(LogDir / "OUTBOUND.HIS", HistoryLayout::Fd21x, noon, {});
    if (lastCallFile) {
      LastCallRecord stored;
      stored.Last.Name = "An Older Caller";
      stored.Last.Start = 1;
      WriteLastCallFile(LogDir / "LASTCALL.FD", stored);
    }
    WriteFileBytes(FaxDir / "FAXIN.LOG", faxLog);
    WriteFileBytes(FaxDir / "FAXOUT.LOG", "");
    WriteControlFile(Tree,
                     "MailerSoftware FD21x\nSystemAddress 2:250/1\nRA_To_Mailer_Import Yes\n"
                     "Fax_To_Mailer_Import Yes\n");
  }
  ~ClockTree() { RemoveBbsTree(Tree); }
  ClockTree(const ClockTree&) = delete;
  ClockTree& operator=(const ClockTree&) = delete;

  // The generator's run on the tree here, with the environment of a run
  // from cron; its exit code, and its output after it.
  int Run(std::string* output = nullptr) const {
    std::map<std::string, std::string> env = BbsEnvironment(Tree);
    env["FD"] = "C:\\FD";
    env["BGFAX"] = "C:\\BGFAX";
    std::vector<std::unique_ptr<ScopedVariable>> set;
    for (const auto& [name, value] : env) set.push_back(std::make_unique<ScopedVariable>(name, value));
    const InDirectory work(Tree.Work);
    std::ostringstream progress;
    std::ostringstream errors;
    const int code = RunGenerator({}, progress, errors);
    if (output != nullptr) *output = progress.str() + errors.str();
    return code;
  }

  std::vector<HistoryRecord> Inbound() const {
    return ReadHistoryFile(LogDir / "INBOUND.HIS", HistoryLayout::Fd21x);
  }
  std::uint32_t LastCallStart() const {
    return static_cast<std::uint32_t>(ReadLastCallFile(LogDir / "LASTCALL.FD").Last.Start);
  }
  std::string Bulletin(const std::string& name) const { return ReadFileBytes(Tree.TxtDir / name); }
};

std::string Hhmm(const DateTime& time) {
  const auto two = [](int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); };
  return two(time.Hour) + ":" + two(time.Min);
}

BbsCallRecord CallerAt(const std::string& name, const DateTime& logOn, const DateTime& logOff) {
  return BbsCall(1, name, 14400, 5, Hhmm(logOn), Hhmm(logOff), "Somewhere Far");
}

HistoryRecord MailCall(const std::string& system, const DateTime& start) {
  HistoryRecord call;
  call.Start = start;
  call.Address = {2, 250, 20, 0};
  call.SystemName = system;
  call.Received = 1234;
  call.Sent = 56;
  return call;
}

// The stamp a last-call file holds for a start.
std::uint32_t StampOf(const DateTime& start) { return static_cast<std::uint32_t>(DateTimeToUnix(start)); }

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// One reading of the clock for the whole run: a run that starts a second
// before midnight, on a clock that moves on a second at every reading,
// lists that day's callers, mail and faxes, and no call of the next day.
TEST(ClockRuns, ARunThatCrossesMidnightListsOneDay) {
  std::vector<const char*> zones = {"UTC0"};
  for (const ZoneChanges& z : ZonesWithChanges()) zones.push_back(z.Zone);
  for (const char* zoneName : zones) {
    SCOPED_TRACE(zoneName);
    ZoneOverride zone(zoneName);
    const DateTime day{2024, 6, 15, 0, 0, 0};
    const DateTime nextDay{2024, 6, 16, 0, 0, 0};
    const ClockTree tree(TestName(), day,
                         {CallerAt("Caller Of The Day", MinutesOn(day, 600), MinutesOn(day, 610))},
                         FaxLine("FAX OF THE DAY", day, "11:00") + FaxLine("FAX OF TOMORROW", nextDay, "00:00"),
                         {MailCall("Mail Of The Day", MinutesOn(day, 900)),
                          MailCall("Mail Of Tomorrow", MinutesOn(nextDay, 0))});
    ClockOverride clock(HostTimeOf({2024, 6, 15, 23, 59, 59}));
    clock.Step = 1;
    std::string output;
    ASSERT_EQ(tree.Run(&output), 0) << output;
    for (const char* name : {"VESPERA.ASC", "INBOUND.ASC", "FAXIN.ASC"}) {
      const std::string bulletin = tree.Bulletin(name);
      SCOPED_TRACE(name);
      EXPECT_EQ(bulletin.find("Tomorrow"), std::string::npos) << bulletin;
      EXPECT_EQ(bulletin.find("TOMORROW"), std::string::npos) << bulletin;
    }
    EXPECT_NE(tree.Bulletin("VESPERA.ASC").find("Caller Of The Day"), std::string::npos);
    EXPECT_NE(tree.Bulletin("INBOUND.ASC").find("Mail Of The Day"), std::string::npos);
    EXPECT_NE(tree.Bulletin("FAXIN.ASC").find("FAX OF THE DAY"), std::string::npos);
  }
}

// A caller and a fax of the first pass through the repeated hour, and two
// runs: one in the second pass (when the clock shows a time before the
// calls), one after the hour. Each call is imported once, dated that day.
TEST(ClockRuns, TwoRunsOfTheRepeatedHourImportEachCallOnceOnItsDay) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    const DateTime& r = z.RepeatStart;
    const int m = z.RepeatMinutes;
    const DateTime callerOn = MinutesOn(r, m - 20);
    const DateTime faxStart = MinutesOn(r, m - 12);
    const ClockTree tree(TestName(), r, {CallerAt("Night Caller", callerOn, MinutesOn(r, m - 15))},
                         FaxLine("NIGHT FAX", r, Hhmm(faxStart)));
    for (const std::int64_t at : {z.AutumnChange + 600, z.AutumnChange + std::int64_t{m} * 60 + 600}) {
      const ClockOverride clock(at);
      std::string output;
      ASSERT_EQ(tree.Run(&output), 0) << output;
    }
    const std::vector<HistoryRecord> inbound = tree.Inbound();
    ASSERT_EQ(inbound.size(), 3u) << "the header and the two calls, once each";
    EXPECT_EQ(inbound[1].SystemName, "Night Caller [14400]");
    EXPECT_EQ(inbound[1].Start, callerOn);
    EXPECT_EQ(inbound[2].SystemName, "NIGHT FAX [FAX]");
    EXPECT_EQ(inbound[2].Start, faxStart);
    EXPECT_EQ(tree.LastCallStart(), StampOf(faxStart));
  }
}

// A call across either change lasts what the clock ran: 15 minutes.
TEST(ClockRuns, ACallAcrossAChangeLastsTheRealTime) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    const struct {
      const char* What;
      DateTime LogOn;
      DateTime LogOff;
      std::int64_t RunAt;
    } calls[] = {
        {"from the first pass of the repeated hour into the second",
         MinutesOn(z.RepeatStart, z.RepeatMinutes - 10), MinutesOn(z.RepeatStart, 5),
         z.AutumnChange + 600},
        {"across the skipped hour", MinutesOn(z.SkipStart, -5),
         MinutesOn(z.SkipStart, z.SkipMinutes + 10), z.SpringChange + 1200},
    };
    for (const auto& call : calls) {
      SCOPED_TRACE(call.What);
      const ClockTree tree(TestName(), call.LogOn, {CallerAt("Long Caller", call.LogOn, call.LogOff)}, "");
      const ClockOverride clock(call.RunAt);
      std::string output;
      ASSERT_EQ(tree.Run(&output), 0) << output;
      const std::vector<HistoryRecord> inbound = tree.Inbound();
      ASSERT_EQ(inbound.size(), 2u);
      EXPECT_EQ(inbound[1].Start, call.LogOn);
      EXPECT_EQ(inbound[1].Seconds, 15 * 60);
    }
  }
}

// The fax imported is the last one of today, never a line of another day
// that stands after it in the log.
TEST(ClockRuns, TheFaxImportedIsTodaysLast) {
  ZoneOverride zone("UTC0");
  const DateTime day{2024, 6, 15, 0, 0, 0};
  const struct {
    const char* What;
    std::string Log;
  } logs[] = {
      {"a line dated five days ahead after it",
       FaxLine("TODAYS FAX", day, "11:00") + FaxLine("FIVE DAYS AHEAD", {2024, 6, 20, 0, 0, 0}, "11:30")},
      {"yesterday's long fax logged after it",
       FaxLine("TODAYS FAX", day, "00:10") + FaxLine("YESTERDAYS LONG ONE", {2024, 6, 14, 0, 0, 0}, "23:50")},
  };
  for (const auto& log : logs) {
    SCOPED_TRACE(log.What);
    const ClockTree tree(TestName(), day, {}, log.Log);
    const ClockOverride clock(UtcSeconds({2024, 6, 15, 12, 0, 0}));
    std::string output;
    ASSERT_EQ(tree.Run(&output), 0) << output;
    const std::vector<HistoryRecord> inbound = tree.Inbound();
    ASSERT_EQ(inbound.size(), 2u) << output;
    EXPECT_EQ(inbound[1].SystemName, "TODAYS FAX [FAX]");
    EXPECT_EQ(inbound[1].Start.Day, 15);
  }
}

// The last-call file's stamp is unsigned: imports go on after 2038-01-19
// and into 2099, into a file held from before or one the run creates.
TEST(ClockRuns, ImportsGoOnPast2038) {
  ZoneOverride zone("UTC0");
  const struct {
    const char* What;
    DateTime Day;
    bool LastCallFile;
  } runs[] = {
      {"2037", {2037, 6, 1, 0, 0, 0}, true},
      {"2038, after the 32-bit signed count has run out", {2038, 1, 19, 0, 0, 0}, true},
      {"2099", {2099, 6, 1, 0, 0, 0}, true},
      {"2099, the last-call file made by the run", {2099, 6, 1, 0, 0, 0}, false},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.What);
    const DateTime logOn = MinutesOn(run.Day, 9 * 60);
    const ClockTree tree(TestName(), run.Day, {CallerAt("Future Caller", logOn, MinutesOn(logOn, 30))}, "",
                         {}, run.LastCallFile);
    const ClockOverride clock(UtcSeconds(MinutesOn(run.Day, 10 * 60)));
    std::string output;
    ASSERT_EQ(tree.Run(&output), 0) << output;
    EXPECT_NE(output.find("Adding last RA Caller to Caller Log"), std::string::npos) << output;
    const std::vector<HistoryRecord> inbound = tree.Inbound();
    ASSERT_EQ(inbound.size(), 2u);
    EXPECT_EQ(inbound[1].Start, logOn);
    EXPECT_EQ(inbound[1].Seconds, 30 * 60);
    EXPECT_EQ(tree.LastCallStart(), StampOf(logOn));
  }
  // A later call after a call of 2038 is later, an earlier one is not.
  const DateTime day{2038, 2, 1, 0, 0, 0};
  const ClockTree tree(TestName(), day, {CallerAt("First", MinutesOn(day, 60), MinutesOn(day, 70))}, "");
  {
    const ClockOverride clock(UtcSeconds(MinutesOn(day, 120)));
    ASSERT_EQ(tree.Run(), 0);
  }
  SetFileDate(WriteLastCallBbs(tree.Tree.SysDir, {CallerAt("Earlier", MinutesOn(day, 30), MinutesOn(day, 40))}),
              MinutesOn(day, 100));
  {
    const ClockOverride clock(UtcSeconds(MinutesOn(day, 130)));
    ASSERT_EQ(tree.Run(), 0);
  }
  EXPECT_EQ(tree.Inbound().size(), 2u);
  EXPECT_EQ(tree.LastCallStart(), StampOf(MinutesOn(day, 60)));
}

}  // namespace
