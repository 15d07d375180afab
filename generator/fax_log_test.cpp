/*
 * Checks the reading of BGFAX logs at three levels: ParseFaxLine on single lines, OpenFaxLog with
 * NextTextLine on how a file splits into lines, and ScanInboundFaxes on a whole log. LogFields and
 * LogLine build a well-formed fixed-column line, so a case changes only the fields it is about.
 * Logs that must be files are written into a scratch FaxDir. Today is fixed by the tests: passed
 * in for single lines, set through ClockOverride for scans.
 */
#include "generator/fax_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "common/settings.h"
#include "common/text.h"
#include "generator/run_context.h"
#include "tests/support/bulletin_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/temp_tree.h"

namespace {

// So early in January, a December date or one a day ahead lies later in the calendar year and
// reads as 1995.
const DateTime Jan3rd1996{1996, 1, 3, 12, 0, 0};

// One BGFAX log line with every field in its columns: date 1-5, start 7-11,
// duration 13-17, bytes 18-25, speed 27-31, status 32-45, remote
// identifier 46-65, pages 66-69.
struct LogFields {
  std::string Date = "01/02";
  std::string Start = "10:58";
  std::string Duration = "03:25";
  std::string Bytes = "34567";
  std::string Baud = "14400";
  std::string RemoteId = "+1 555 0100";
  std::string Pages = "3";
};

// Date, start and duration go in as they are, so each must be given with five characters or all
// later columns shift. The rest is fitted to its width: bytes 8, speed 5, identifier 20 and pages
// 4, which with the 14 characters of the status makes 69.
std::string LogLine(const LogFields& f) {
  return f.Date + " " + f.Start + " " + f.Duration + Right(f.Bytes, 8) + " " +
         Right(f.Baud, 5) + " Received     " + Left(f.RemoteId, 20) +
         Right(f.Pages, 4);
}

// Each call starts with a fresh carry, so an unreadable date or duration reads as 0 here. A line
// that is no entry fails the test but still returns, with an empty entry.
FaxEntry Parsed(const std::string& line, const DateTime& today = Jan3rd1996) {
  FaxEntry entry;
  FaxLogCarry carry;
  EXPECT_TRUE(ParseFaxLine(line, today, NetAddress{}, entry, carry)) << line;
  return entry;
}

TEST(ParseFaxLine, ReadsEveryFieldOfATypicalLine) {
  const std::string line = LogLine({});
  // Checks the builder first: in a line of another length the fields would not stand in their
  // columns.
  ASSERT_EQ(line.size(), 69u);
  FaxEntry entry;
  FaxLogCarry carry;
  const NetAddress system{2, 250, 10, 0};
  ASSERT_TRUE(ParseFaxLine(line, Jan3rd1996, system, entry, carry));
  EXPECT_EQ(entry.FaxDate, (DateTime{1996, 1, 2, 10, 58, 0}));
  EXPECT_TRUE(SameNetAddress(entry.FaxAddress, system));
  EXPECT_EQ(entry.FaxRemoteId, "+1 555 0100");
  EXPECT_EQ(entry.FaxSummary, "14400 baud, 3 pages");
  EXPECT_EQ(entry.FaxSeconds, 3 * 60 + 25);
  EXPECT_EQ(entry.FaxBytes, 34567);
  EXPECT_EQ(entry.FaxPages, 3);
  EXPECT_EQ(entry.FaxStart, "10:58");
  // 10:58 plus 3 whole minutes plus 1; the 25 seconds are not used.
  EXPECT_EQ(entry.FaxFinish, "11:02");
  EXPECT_EQ(entry.FaxBaud, 14400);
}

// The bound lies between 10 and 11 characters. The last line has 149, of which 100 are used, and
// still counts.
TEST(ParseFaxLine, OnlyLinesStartingWithADigitAndLongerThanTenAreEntries) {
  struct Case {
    std::string Line;
    bool IsEntry;
  };
  const std::vector<Case> cases = {
      {"12345678901", true},
      {"1234567890", false},
      {"", false},
      {" 1/02 10:58 03:25   34567 14400", false},
      {"BGFAX log started 01/02/96", false},
      {"-1/02 10:58 03:25   34567 14400", false},
      {LogLine({}) + std::string(80, 'x'), true},
  };
  for (const Case& c : cases) {
    FaxEntry entry;
    entry.FaxRemoteId = "untouched";
    entry.FaxPages = 99;
    // Marker values, unlike those of a fresh entry or carry, show that a refused line writes to
    // neither.
    FaxLogCarry carry{7, 8, 9, 10};
    EXPECT_EQ(ParseFaxLine(c.Line, Jan3rd1996, NetAddress{}, entry, carry), c.IsEntry)
        << '"' << c.Line << '"';
    if (!c.IsEntry) {
      EXPECT_EQ(entry.FaxRemoteId, "untouched");
      EXPECT_EQ(entry.FaxPages, 99);
      EXPECT_EQ(carry.Month, 7);
      EXPECT_EQ(carry.Day, 8);
      EXPECT_EQ(carry.Minutes, 9);
      EXPECT_EQ(carry.Seconds, 10);
    }
  }
}

// Fields are taken by position, whatever the separators or ranges: columns 1-2 give 12, 4-5 give
// 45, 7-8 give 78 and 10-11 give 01. Columns past the end are empty, which leaves speed and pages
// at 0.
TEST(ParseFaxLine, ElevenDigitsReadAsTheirColumns) {
  const FaxEntry entry = Parsed("12345678901");
  EXPECT_EQ(entry.FaxDate.Month, 12);
  EXPECT_EQ(entry.FaxDate.Day, 45);
  EXPECT_EQ(entry.FaxStart, "78901");
  EXPECT_EQ(entry.FaxDate.Hour, 78);
  EXPECT_EQ(entry.FaxDate.Min, 1);
  EXPECT_EQ(entry.FaxRemoteId, "");
  EXPECT_EQ(entry.FaxSummary, "0 baud, 0 pages");
}

// A later month, or the same month with a later day, takes one year off; today's own date does
// not.
TEST(ParseFaxLine, YearIsTodaysUnlessTheDateLiesLaterInTheYear) {
  struct Case {
    DateTime Today;
    std::string Date;
    std::uint16_t Year;
  };
  const std::vector<Case> cases = {
      {Jan3rd1996, "01/02", 1996},
      {Jan3rd1996, "01/03", 1996},
      {Jan3rd1996, "01/04", 1995},
      {Jan3rd1996, "12/31", 1995},
      {{1996, 3, 15, 0, 0, 0}, "02/29", 1996},
      {{1996, 3, 15, 0, 0, 0}, "03/16", 1995},
      {{1996, 3, 15, 0, 0, 0}, "04/01", 1995},
      {{1996, 12, 31, 0, 0, 0}, "12/31", 1996},
  };
  for (const Case& c : cases) {
    LogFields fields;
    fields.Date = c.Date;
    const FaxEntry entry = Parsed(LogLine(fields), c.Today);
    EXPECT_EQ(entry.FaxDate.Year, c.Year) << c.Date << " seen on " << c.Today.Month << "/"
                                          << c.Today.Day;
  }
}

// Finish is start plus whole minutes plus 1. 22:30 with 95:59 gives 22:30 plus 96 minutes, 24:06,
// shown as 00:06. In 10:5x the minute is unreadable and counts as 0, so 10:00 plus 4 gives 10:04.
TEST(ParseFaxLine, FinishIsTheMinuteAfterTheLastOneOnThe24HourClock) {
  struct Case {
    std::string Start;
    std::string Duration;
    std::string Finish;
  };
  const std::vector<Case> cases = {
      {"10:58", "03:10", "11:02"}, {"23:59", "00:30", "00:00"}, {"09:05", "12:00", "09:18"},
      {"00:00", "00:00", "00:01"}, {"22:30", "95:59", "00:06"}, {"10:5x", "03:00", "10:04"},
  };
  for (const Case& c : cases) {
    LogFields fields;
    fields.Start = c.Start;
    fields.Duration = c.Duration;
    EXPECT_EQ(Parsed(LogLine(fields)).FaxFinish, c.Finish) << c.Start << " + " << c.Duration;
  }
}

TEST(ParseFaxLine, SummaryCountsPagesInTheSingularOnlyForOne) {
  struct Case {
    std::string Pages;
    std::string Baud;
    std::string Summary;
  };
  const std::vector<Case> cases = {
      {"1", "9600", "9600 baud, 1 page"},
      {"0", "9600", "9600 baud, 0 pages"},
      {"2", "14400", "14400 baud, 2 pages"},
      {"3", "14400", "14400 baud, 3 pages"},
  };
  for (const Case& c : cases) {
    LogFields fields;
    fields.Pages = c.Pages;
    fields.Baud = c.Baud;
    EXPECT_EQ(Parsed(LogLine(fields)).FaxSummary, c.Summary);
  }
}

// The identifier ends with a digit in column 65, so pages read one column early would see "1  1"
// instead of "  12".
TEST(ParseFaxLine, PageCountComesFromTheColumnsAfterTheRemoteId) {
  LogFields fields;
  fields.RemoteId = "FAX STATION NUMBER 1";  // fills columns 46 to 65
  fields.Pages = "12";
  const FaxEntry entry = Parsed(LogLine(fields));
  EXPECT_EQ(entry.FaxRemoteId, "FAX STATION NUMBER 1");
  EXPECT_EQ(entry.FaxPages, 12);
}

TEST(ParseFaxLine, NumberFieldsFollowTheNumberSyntax) {
  struct Case {
    std::string Name;
    LogFields Fields;
    std::int32_t Bytes;
    std::uint16_t Baud;
    std::int16_t Pages;
    std::uint16_t Hour;
  };
  auto with = [](auto change) {
    LogFields f;
    change(f);
    return f;
  };
  // A trailing blank is accepted in the bytes, which are trimmed at both ends, but makes the speed
  // unreadable. An unreadable field of these kinds gives 0, not the value of an earlier line,
  // because the carry holds only date and duration.
  const std::vector<Case> cases = {
      {"bytes trimmed at both ends", with([](LogFields& f) { f.Bytes = "34567 "; }), 34567,
       14400, 3, 10},
      {"bytes with a gap inside", with([](LogFields& f) { f.Bytes = "34 567"; }), 0, 14400, 3,
       10},
      {"speed with a trailing space", with([](LogFields& f) { f.Baud = "9600 "; }), 34567, 0, 3,
       10},
      {"speed after a leading space", with([](LogFields& f) { f.Baud = "9600"; }), 34567, 9600,
       3, 10},
      {"pages not a number", with([](LogFields& f) { f.Pages = "n/a"; }), 34567, 14400, 0, 10},
      {"hour not a number", with([](LogFields& f) { f.Start = "1x:58"; }), 34567, 14400, 3, 0},
  };
  for (const Case& c : cases) {
    const FaxEntry entry = Parsed(LogLine(c.Fields));
    EXPECT_EQ(entry.FaxBytes, c.Bytes) << c.Name;
    EXPECT_EQ(entry.FaxBaud, c.Baud) << c.Name;
    EXPECT_EQ(entry.FaxPages, c.Pages) << c.Name;
    EXPECT_EQ(entry.FaxDate.Hour, c.Hour) << c.Name;
  }
}

TEST(ParseFaxLine, ShortLinesAndBlankIdentifiersLeaveFieldsEmpty) {
  // The line ends after the speed: no identifier, no pages.
  const FaxEntry shortLine = Parsed("01/02 10:58 03:25   34567 14400");
  EXPECT_EQ(shortLine.FaxBaud, 14400);
  EXPECT_EQ(shortLine.FaxRemoteId, "");
  EXPECT_EQ(shortLine.FaxPages, 0);
  EXPECT_EQ(shortLine.FaxSummary, "14400 baud, 0 pages");

  // A pages field cut off by the line end reads what is there.
  const FaxEntry cutPages = Parsed(LogLine({}).substr(0, 66) + "7");
  // Column 66 stays blank and the 7 stands in column 67, so the field reads " 7".
  EXPECT_EQ(cutPages.FaxPages, 7);

  LogFields blank;
  blank.RemoteId = std::string(20, ' ');
  EXPECT_EQ(Parsed(LogLine(blank)).FaxRemoteId, "");
}

TEST(ParseFaxLine, UnreadableDateAndDurationCarryOverFromTheLineBefore) {
  FaxLogCarry carry;
  FaxEntry entry;
  const NetAddress system{};

  ASSERT_TRUE(ParseFaxLine(LogLine({}), Jan3rd1996, system, entry, carry));

  LogFields unreadable;
  unreadable.Date = "xx/xx";
  unreadable.Start = "11:15";
  unreadable.Duration = "--:--";
  // A line that is no entry in between changes nothing.
  ASSERT_FALSE(ParseFaxLine("Session aborted", Jan3rd1996, system, entry, carry));
  // The 9 in place of the first x makes this an entry line. Its month, "9x", is still no number,
  // so month and day come from the line before: 01/02.
  ASSERT_TRUE(ParseFaxLine("9" + LogLine(unreadable).substr(1), Jan3rd1996, system, entry, carry));
  EXPECT_EQ(entry.FaxDate, (DateTime{1996, 1, 2, 11, 15, 0}));
  EXPECT_EQ(entry.FaxSeconds, 3 * 60 + 25);
  // 11:15 plus the carried 3 minutes plus 1.
  EXPECT_EQ(entry.FaxFinish, "11:19");

  // A new pass starts from nothing.
  FaxLogCarry fresh;
  ASSERT_TRUE(ParseFaxLine("9" + LogLine(unreadable).substr(1), Jan3rd1996, system, entry, fresh));
  EXPECT_EQ(entry.FaxDate.Month, 0);
  EXPECT_EQ(entry.FaxDate.Day, 0);
  EXPECT_EQ(entry.FaxSeconds, 0);
  // With nothing carried, 11:15 plus 0 plus 1. The entry passed in still held the earlier results,
  // and none of them shows.
  EXPECT_EQ(entry.FaxFinish, "11:16");
}

// A scratch BGFAX directory, removed again at the end of the test.
struct FaxDir {
  void Write(const std::string& name, const std::string& content) const {
    WriteFileBytes(Path / name, content);
  }
  // The directory as the run holds it: upper case, with a trailing backslash.
  std::string DosDir() const { return UpperCase(Path.string()) + "\\"; }

  // Declared before Path, which is initialised from Temp.Root: members are initialised in the
  // order of their declaration.
  TempTree Temp{"fax_log_test"};
  std::filesystem::path Path = Temp.Root;
};

// The log as the run reads it, a line at a time, from the file.
TEST(FaxLogLines, SplitsDosTextLeniently) {
  struct Case {
    std::string Name;
    std::string Content;
    std::vector<std::string> Lines;
  };
  // The rest of a long line is dropped, not handed on as a further line: 150 characters give one
  // line of 100, then y. Text before a Ctrl-Z still makes a line without a line end, while a
  // Ctrl-Z at the very start gives no line at all.
  const std::vector<Case> cases = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"mixed, last line unended", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"empty lines kept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"Ctrl-Z ends the text", "a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
      {"Ctrl-Z alone", "\x1a", {}},
      {"empty", "", {}},
      {"long line cut", std::string(150, 'x') + "\r\ny", {std::string(100, 'x'), "y"}},
  };
  for (const Case& c : cases) {
    FaxDir dir;
    dir.Write("FAXIN.LOG", c.Content);
    TextLineReader log = OpenFaxLog(dir.DosDir() + "FAXIN.LOG");
    std::vector<std::string> lines;
    std::string line;
    while (NextTextLine(log, line)) lines.push_back(line);
    EXPECT_EQ(lines, c.Lines) << c.Name;
  }
}

// Has no line end, so that each test can choose its own. The lines differ only in date and
// identifier, which is why the scans tell faxes apart by FaxRemoteId.
std::string Dated(const std::string& date, const std::string& remoteId) {
  LogFields fields;
  fields.Date = date;
  fields.RemoteId = remoteId;
  return LogLine(fields);
}

TEST(ScanInboundFaxes, CountsTodaysFaxesAndKeepsTheLastLine) {
  // Set before the RunContext is made: the scan takes today from run.Now.Local, which the test
  // does not set itself.
  const ClockOverride clock(Jan3rd1996);
  FaxDir dir;
  // Three lines count. The heading, the empty line and yesterday's fax do not, nor does the one
  // behind the Ctrl-Z. The file name is in lower case while the scan asks for FAXIN.LOG, so the
  // lookup must ignore case.
  dir.Write("faxin.log", "BGFAX receive log\r\n" + Dated("01/02", "YESTERDAY") + "\r\n" +
                             Dated("01/03", "FIRST TODAY") + "\r\n" + "\r\n" +
                             Dated("01/03", "SECOND TODAY") + "\r" + Dated("01/03", "LAST TODAY") +
                             "\n\x1a" + Dated("01/03", "AFTER THE END") + "\r\n");
  Settings settings{};
  settings.SystemAddress = NetAddress{2, 250, 10, 0};
  RunContext run;
  run.FaxLogDir = dir.DosDir();
  ScanInboundFaxes(settings, run);
  EXPECT_EQ(run.LastFaxCount, 3);
  EXPECT_EQ(run.LastFax.FaxRemoteId, "LAST TODAY");
  EXPECT_TRUE(SameNetAddress(run.LastFax.FaxAddress, settings.SystemAddress));
}

TEST(ScanInboundFaxes, AFaxOfAnotherDayIsNeitherCountedNorTakenAsTheLast) {
  const ClockOverride clock(Jan3rd1996);
  FaxDir dir;
  dir.Write("FAXIN.LOG", Dated("12/31", "NEW YEARS EVE") + "\r\n" + Dated("01/02", "YESTERDAY") +
                             "\r\n");
  RunContext run;
  run.FaxLogDir = dir.DosDir();
  // The scan starts from the LastFax it finds, so without a fax of today this value must survive.
  run.LastFax.FaxRemoteId = "BEFORE";
  ScanInboundFaxes(Settings{}, run);
  EXPECT_EQ(run.LastFaxCount, 0);
  EXPECT_EQ(run.LastFax.FaxRemoteId, "BEFORE");
}

// The last line of the log is not always today's last fax: a line dated
// days ahead (a clock set wrong for a while), or yesterday's long fax that
// finished after today's first one and was logged after it.
TEST(ScanInboundFaxes, TheLastFaxIsTheLastLineDatedToday) {
  const ClockOverride clock(Jan3rd1996);
  // Dates ahead of today read as the year before: 01/08 becomes 8 January 1995. The scan parses
  // these lines into the same entry as today's, so it must copy today's out before a later line
  // overwrites it.
  const struct {
    const char* What;
    std::string Log;
    int Count;
    const char* Last;
  } cases[] = {
      {"a line five days ahead after today's",
       Dated("01/03", "TODAY") + "\r\n" + Dated("01/08", "FIVE DAYS AHEAD") + "\r\n", 1, "TODAY"},
      {"yesterday's long fax logged after today's",
       Dated("01/02", "EARLIER") + "\r\n" + Dated("01/03", "JUST AFTER MIDNIGHT") + "\r\n" +
           Dated("01/02", "YESTERDAYS LONG ONE") + "\r\n",
       1, "JUST AFTER MIDNIGHT"},
      {"today's between others", Dated("01/03", "FIRST") + "\r\n" + Dated("12/30", "OLD") + "\r\n" +
           Dated("01/03", "SECOND") + "\r\n" + Dated("01/04", "TOMORROW") + "\r\n",
       2, "SECOND"},
  };
  for (const auto& c : cases) {
    FaxDir dir;
    dir.Write("FAXIN.LOG", c.Log);
    RunContext run;
    run.FaxLogDir = dir.DosDir();
    ScanInboundFaxes(Settings{}, run);
    EXPECT_EQ(run.LastFaxCount, c.Count) << c.What;
    EXPECT_EQ(run.LastFax.FaxRemoteId, c.Last) << c.What;
    EXPECT_EQ(run.LastFax.FaxDate.Day, 3) << c.What;
  }
}

TEST(ScanInboundFaxes, NoDirectoryOrNoLogMeansNoScan) {
  const ClockOverride clock(Jan3rd1996);
  FaxDir dir;
  // A log in the current directory must not be taken for the BGFAX one.
  dir.Write("FAXIN.LOG", Dated("01/03", "IN THE CURRENT DIR") + "\r\n");
  // From here a bare FAXIN.LOG would name the log just written, and the scan would count 1.
  const InDirectory inDir(dir.Path);

  // The empty name ends the scan before a path is built; the other names a directory that does not
  // exist, so no log is found.
  for (const std::string& faxLogDir : {std::string(), dir.DosDir() + "MISSING\\"}) {
    RunContext run;
    run.FaxLogDir = faxLogDir;
    run.LastFax.FaxRemoteId = "BEFORE";
    // Not 0, so the scan must reset the count even when it returns early.
    run.LastFaxCount = 5;
    ScanInboundFaxes(Settings{}, run);
    EXPECT_EQ(run.LastFaxCount, 0) << '"' << faxLogDir << '"';
    EXPECT_EQ(run.LastFax.FaxRemoteId, "BEFORE") << '"' << faxLogDir << '"';
  }
}

}  // namespace
