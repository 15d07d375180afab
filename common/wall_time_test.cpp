/*
 * Checks which day, instant and length a call gets from bare hours and minutes, and when a file
 * counts as dated today. The call tests go through zones with clock changes and hand tables of
 * cases to one checker, which works out the end from now and then the start from that end. The
 * file tests share a fixture that writes a file into a temporary tree and stamps it, and they
 * override the clock to fix what today is.
 */
#include "common/wall_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/time_zone.h"

namespace {

// A call logged as start and end "hours:minutes", seen at an instant: the
// days and the length it must get.
struct CallCase {
  std::string What;
  DateTime StartShown;  // the date part is not looked at
  DateTime EndShown;
  // The instant of now, in seconds since 1970. A local reading would not do: in the repeated time
  // it stands for two instants.
  std::int64_t SeenAt;
  DateTime Start;
  DateTime End;
  std::int64_t Seconds;
};

// Passes on just the hour and minute of the shown times, so the days compared below come wholly
// from CallEnd and CallStart.
void ExpectCall(const CallCase& c) {
  SCOPED_TRACE(c.What);
  // Both halves of now come from one instant, so they agree under the zone set by the calling
  // test.
  const Moment now{LocalDateTimeOf(c.SeenAt), c.SeenAt};
  const CallClock end = CallEnd(c.EndShown.Hour, c.EndShown.Min, now);
  // The start is searched back from the end just found, not from now, so the order of these two
  // calls matters.
  const CallClock start = CallStart(c.StartShown.Hour, c.StartShown.Min, end);
  EXPECT_EQ(end.Local, c.End);
  EXPECT_EQ(start.Local, c.Start);
  EXPECT_EQ(CallSeconds(start, end), c.Seconds);
}

// The calls of the night of each change, in each zone.
TEST(WallTime, CallsAroundTheChangesKeepTheirDayAndRealLength) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    const DateTime& r = z.RepeatStart;
    const int m = z.RepeatMinutes;
    // The clock shows r at two instants: here, when it is set back, and m minutes earlier.
    const std::int64_t secondPass = z.AutumnChange;
    const std::int64_t firstPass = z.AutumnChange - std::int64_t{m} * 60;
    const DateTime& s = z.SkipStart;
    const int k = z.SkipMinutes;
    // With m = 60 the first case is seen when the clock shows r+10. Its end, r+55, stands for 5
    // minutes before secondPass and 55 after; just the earlier is not after now, so the call keeps
    // its day although 55 is more than 10. In the third case r+50 to r+5 is 15 minutes by the
    // instants, but -45 by the readings. A skipped reading has no instant, so a start at s+10 is
    // measured by readings: with k = 60, 70 - 10 = 60 minutes.
    const std::vector<CallCase> cases = {
        {"a call of the first pass seen in the second, where the clock shows an earlier time",
         MinutesOn(r, m - 15), MinutesOn(r, m - 5), secondPass + 600, MinutesOn(r, m - 15),
         MinutesOn(r, m - 5), 600},
        {"the same call seen after the repeated hour", MinutesOn(r, m - 15), MinutesOn(r, m - 5),
         secondPass + std::int64_t{m} * 60 + 600, MinutesOn(r, m - 15), MinutesOn(r, m - 5), 600},
        {"a call from the first pass into the second", MinutesOn(r, m - 10), MinutesOn(r, 5),
         secondPass + 600, MinutesOn(r, m - 10), MinutesOn(r, 5), 15 * 60},
        {"a call of the second pass", MinutesOn(r, 2), MinutesOn(r, 7), secondPass + 600,
         MinutesOn(r, 2), MinutesOn(r, 7), 300},
        {"an end the clock has not shown yet today is yesterday's, in the first pass too",
         MinutesOn(r, 5), MinutesOn(r, 9), firstPass + 300, MinutesOn(MinutesOn(r, 5), -1440),
         MinutesOn(MinutesOn(r, 9), -1440), 240},
        {"a call across the skipped time lasts what the clock ran", MinutesOn(s, -5),
         MinutesOn(s, k + 10), z.SpringChange + 1200, MinutesOn(s, -5), MinutesOn(s, k + 10),
         15 * 60},
        {"a start in the skipped time counts by the readings", MinutesOn(s, 10),
         MinutesOn(s, k + 10), z.SpringChange + 1200, MinutesOn(s, 10), MinutesOn(s, k + 10),
         std::int64_t{k} * 60},
        {"a call that starts and ends at one reading of the skipped time keeps its day",
         MinutesOn(s, 10), MinutesOn(s, 10), z.SpringChange + 1200, MinutesOn(s, 10),
         MinutesOn(s, 10), 0},
    };
    for (const CallCase& c : cases) ExpectCall(c);
  }
}

// Midnight: a run at 00:00:00 or at 23:59:59, on a day without a change and
// on the days of the changes.
TEST(WallTime, CallsAroundMidnight) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    for (const DateTime day : {DateTime{2024, 6, 15, 0, 0, 0}, z.SkipStart, z.RepeatStart}) {
      const DateTime midnight{day.Year, day.Month, day.Day, 0, 0, 0};
      const DateTime lastSecond{day.Year, day.Month, day.Day, 23, 59, 59};
      const DateTime eve = MinutesOn(midnight, -1440);
      // HostTimeOf depends on the zone, so the override above must already be in place.
      const std::int64_t atMidnight = HostTimeOf(midnight);
      const std::int64_t atLastSecond = HostTimeOf(lastSecond);
      // At midnight, 23:58 of the new day is still to come, so that end falls on the eve, while
      // 00:00 equals the limit and stays on the new day. The dates of zero are placeholders that
      // are not read.
      const std::vector<CallCase> cases = {
          {"ended before midnight, seen at midnight", {0, 0, 0, 23, 50, 0}, {0, 0, 0, 23, 58, 0},
           atMidnight, MinutesOn(eve, 23 * 60 + 50), MinutesOn(eve, 23 * 60 + 58), 480},
          {"ended at midnight", {0, 0, 0, 23, 55, 0}, {0, 0, 0, 0, 0, 0}, atMidnight,
           MinutesOn(eve, 23 * 60 + 55), midnight, 300},
          {"ended at the last minute of the day, seen at its last second", {0, 0, 0, 23, 50, 0},
           {0, 0, 0, 23, 59, 0}, atLastSecond, MinutesOn(midnight, 23 * 60 + 50),
           MinutesOn(midnight, 23 * 60 + 59), 540},
          {"across midnight, seen at the last second of the next day", {0, 0, 0, 23, 50, 0},
           {0, 0, 0, 0, 10, 0}, atLastSecond, MinutesOn(eve, 23 * 60 + 50),
           MinutesOn(midnight, 10), 20 * 60},
      };
      for (const CallCase& c : cases) ExpectCall(c);
    }
  }
}

// The time of day must not matter: 23:59:59 is after now and still today. Each false case differs
// from now's date in a single part, so leaving out the year, month or day would show.
TEST(WallTime, TodayIsTheDateOfNow) {
  const DateTime now{2024, 10, 27, 2, 30, 0};
  EXPECT_TRUE(IsToday({2024, 10, 27, 23, 59, 59}, now));
  EXPECT_TRUE(IsToday({2024, 10, 27, 0, 0, 0}, now));
  EXPECT_FALSE(IsToday({2024, 10, 26, 23, 59, 59}, now));
  EXPECT_FALSE(IsToday({2024, 10, 28, 0, 0, 0}, now));
  EXPECT_FALSE(IsToday({2023, 10, 27, 2, 30, 0}, now));
  EXPECT_FALSE(IsToday({2024, 11, 27, 2, 30, 0}, now));
}

// Later is unsigned: right across 2038-01-19 03:14:07 and on to 2106.
TEST(WallTime, LaterByTheUnsignedStamp) {
  // The first stamp past 2147483647 would turn negative as a signed 32-bit number and compare as
  // earlier than 2037.
  const LocalStamp lastOf2037 = DateTimeToLocalStamp({2037, 12, 31, 23, 0, 0});
  const LocalStamp beforeTheTurn = DateTimeToLocalStamp({2038, 1, 19, 3, 14, 7});
  const LocalStamp afterTheTurn = DateTimeToLocalStamp({2038, 1, 19, 3, 14, 8});
  const LocalStamp in2099 = DateTimeToLocalStamp({2099, 12, 31, 23, 59, 0});
  const struct {
    LocalStamp Call, Held;
    bool Later;
  } cases[] = {
      {beforeTheTurn, lastOf2037, true},  {afterTheTurn, beforeTheTurn, true},
      {afterTheTurn, lastOf2037, true},   {in2099, afterTheTurn, true},
      {in2099, 0, true},                  {lastOf2037, afterTheTurn, false},
      {afterTheTurn, afterTheTurn, false}, {0, in2099, false},
  };
  for (const auto& c : cases) EXPECT_EQ(StartsLater(c.Call, c.Held), c.Later) << c.Call << " " << c.Held;
  EXPECT_EQ(afterTheTurn, 2147483648u);
  EXPECT_EQ(LocalStampToDateTime(afterTheTurn), (DateTime{2038, 1, 19, 3, 14, 8}));
  EXPECT_EQ(LocalStampToDateTime(in2099), (DateTime{2099, 12, 31, 23, 59, 0}));
  // The largest 32-bit stamp still decodes to a date, which marks the end of the range.
  EXPECT_EQ(LocalStampToDateTime(4294967295u), (DateTime{2106, 2, 7, 6, 28, 15}));
}

// ---- FileDatedToday ----

class FileDated : public ::testing::Test {
 protected:
  // Creates the file and sets its last-write stamp to a local date and time.
  std::string FileWrittenAt(const DateTime& local, const char* name = "LASTCALL.BBS") {
    const std::filesystem::path path = Dir / name;
    WriteFileBytes(path, "x");
    // HostTimeOf reads the date in the zone in force, the reverse of the conversion to local time
    // in FileDatedOn. The stamp is set after the write, since writing would replace it with the
    // present time.
    const std::chrono::sys_seconds stamp{std::chrono::seconds{HostTimeOf(local)}};
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(stamp));
    return path.string();
  }

  // Must stay declared before Dir, which is initialised from its Root.
  TempTree Temp{"wall_time_test"};
  std::filesystem::path Dir = Temp.Root;
};

TEST_F(FileDated, MissingFileIsNotToday) {
  ClockOverride clock(DateTime{1996, 3, 5, 12, 0, 0});
  EXPECT_FALSE(FileDatedToday((Dir / "LASTCALL.BBS").string()));
  EXPECT_FALSE(FileDatedToday(""));
}

TEST_F(FileDated, DirectoryIsNotAFile) {
  // Today is the real date here, so the new directory's own stamp would match; the answer has to
  // be false for another reason than the date.
  ClockOverride clock(CurrentDateTime());
  std::filesystem::create_directories(Dir / "SUB");
  EXPECT_FALSE(FileDatedToday((Dir / "SUB").string()));
}

TEST_F(FileDated, OnlyTheCalendarDateCounts) {
  struct Case {
    DateTime Written;
    bool Today;
  };
  // Half a minute past midnight separates the calendar date from elapsed time: 23:59 of the day
  // before is 90 seconds ago but not today, while 23:59:58 lies almost a day ahead and is.
  const DateTime now{1996, 3, 5, 0, 0, 30};
  for (const Case& c : {Case{{1996, 3, 5, 0, 0, 0}, true}, Case{{1996, 3, 5, 23, 59, 58}, true},
                        Case{{1996, 3, 4, 23, 59, 0}, false}, Case{{1996, 3, 6, 0, 0, 0}, false},
                        Case{{1995, 3, 5, 12, 0, 0}, false}, Case{{1996, 4, 5, 12, 0, 0}, false},
                        Case{{2096, 3, 5, 12, 0, 0}, false}}) {
    // Each case writes and stamps the same file again, so no stamp is left from the case before.
    const std::string path = FileWrittenAt(c.Written);
    ClockOverride clock(now);
    EXPECT_EQ(FileDatedToday(path), c.Today)
        << c.Written.Year << "-" << c.Written.Month << "-" << c.Written.Day << " " << c.Written.Hour
        << ":" << c.Written.Min;
  }
}

TEST_F(FileDated, FoundWhateverTheLetterCaseOfItsName) {
  // Stored in lower case and asked for in upper case, so on a host that tells the two apart the
  // lookup itself must ignore case.
  FileWrittenAt({1996, 3, 5, 8, 0, 0}, "lastcall.bbs");
  ClockOverride clock(DateTime{1996, 3, 5, 9, 0, 0});
  EXPECT_TRUE(FileDatedToday((Dir / "LASTCALL.BBS").string()));
}

}  // namespace
