/*
 * Checks the calendar arithmetic with GoogleTest in two ways: tables of worked cases run through
 * parameterised fixtures, and loops that step through long ranges of days or seconds. The
 * conversions are tested against one another. A Julian day number less SerialOrigin gives the day
 * serial a text or the clock should yield, so an error in DateToJulianDay also shows up in the
 * serial tests. Literal numbers in the Julian and serial tests pin both counts to fixed dates,
 * which comparisons between the functions could not do alone. Tests that need "now" set up a
 * ClockOverride before the call.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "tests/support/param_name.h"

namespace {

// Julian day number of 1 January 1900, day serial 0. Within 1900 to 2099
// a day serial is the Julian day number counted from there.
constexpr JulianDay SerialOrigin = 2415021;

// Takes plain ints and casts them, because int variables inside the braces of a DateTime would be
// a narrowing error. The zero time fields matter: equality compares all six fields, and
// JulianDayToDate returns its dates with a time of 0.
DateTime Date(int year, int month, int day) {
  return DateTime{static_cast<std::uint16_t>(year),
                  static_cast<std::uint16_t>(month),
                  static_cast<std::uint16_t>(day),
                  0,
                  0,
                  0};
}

// The cases' values as their names and failures show them.
std::string Shown(const DateTime& d) {
  std::ostringstream out;
  // A width set by setw holds for one item only, while the fill character stays in force. The
  // width is therefore repeated for each field, and the fill is set once. Year 1 comes out as
  // 0001.
  out << std::setfill('0') << std::setw(4) << d.Year << "-" << std::setw(2) << d.Month << "-"
      << std::setw(2) << d.Day;
  // A time of exactly midnight is left out, so a value built by Date shows as the date alone.
  if (d.Hour != 0 || d.Min != 0 || d.Sec != 0) {
    out << " " << std::setw(2) << d.Hour << ":" << std::setw(2) << d.Min << ":" << std::setw(2)
        << d.Sec;
  }
  return out.str();
}

std::string Shown(DateStyle style) {
  // There is no default label, so a compiler can warn when a new enumerator has no text here.
  // Values outside the enumeration, which several tables use on purpose, drop out of the switch to
  // the numbered text below; 7 gives "style 7".
  switch (style) {
    case DateStyle::MmDdYy: return "MM/DD/YY";
    case DateStyle::MmDdYyyy: return "MM/DD/YYYY";
    case DateStyle::MmYy: return "MM/YY";
    case DateStyle::MmYyyy: return "MM/YYYY";
    case DateStyle::DdMmYy: return "DD/MM/YY";
    case DateStyle::DdMmYyyy: return "DD/MM/YYYY";
  }
  return "style " + std::to_string(static_cast<int>(style));
}

// ---- Record layout ----

TEST(DateTimeRecord, TwelveLittleEndianFieldsYearFirst) {
  // The first and last fields have two different non-zero bytes, so swapped bytes would show:
  // 0x1234 must be stored as 0x34, 0x12. 0xABCD is no valid second, which also shows that the
  // record is copied without a range check.
  const DateTime value{0x1234, 6, 1, 12, 30, 0xABCD};
  std::uint8_t bytes[DateTimeRecordSize + 1];
  bytes[DateTimeRecordSize] = 0x5A;  // must stay untouched
  EncodeDateTime(value, bytes);
  const std::vector<std::uint8_t> expected = {0x34, 0x12, 6, 0,    1,    0,   12,
                                              0,    30,   0, 0xCD, 0xAB, 0x5A};
  // sizeof covers the extra byte as well, so this one comparison checks both the 12 stored bytes
  // and that the 13th still holds 0x5A.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + sizeof bytes), expected);
  EXPECT_EQ(DecodeDateTime(bytes), value);
}

// ---- Weekdays ----

struct WeekdayCase {
  DateTime When;
  int Weekday;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the case type. The PrintTo functions further down rely on the same rule.
void PrintTo(const WeekdayCase& c, std::ostream* out) { *out << Shown(c.When); }

// The fixture only carries the parameter. The plain TEST of the same name below does not clash
// with it, because the instantiated suite is called Calendar/Weekday.
class Weekday : public ::testing::TestWithParam<WeekdayCase> {};

TEST_P(Weekday, KnownDates) {
  EXPECT_EQ(DayOfWeek(GetParam().When), GetParam().Weekday);
}

// The dates lie around the leap rules. 1 March 2100 is a Monday (1) only if 2100 has no 29
// February; with one it would come out as 2. 29 February 2000 covers the opposite case, a century
// year that is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Calendar, Weekday,
    ::testing::Values(WeekdayCase{Date(1996, 1, 1), 1}, WeekdayCase{Date(2000, 2, 29), 2},
                      WeekdayCase{Date(1996, 3, 5), 2}, WeekdayCase{Date(1900, 1, 1), 1},
                      WeekdayCase{Date(1970, 1, 1), 4}, WeekdayCase{Date(2100, 3, 1), 1},
                      WeekdayCase{Date(1582, 10, 15), 5}, WeekdayCase{Date(2024, 12, 31), 2}),
    ValueName());

// The Gregorian calendar repeats after 400 years, which are 146097 days or exactly 20871 weeks.
// The range therefore takes in a whole cycle.
TEST(Weekday, AdvancesOneDayAtATimeOverFourCenturies) {
  // Julian day 0 was a Monday.
  for (JulianDay j = DateToJulianDay(Date(1800, 1, 1)); j <= DateToJulianDay(Date(2200, 12, 31));
       ++j) {
    // Day 0 being a Monday (1) gives the + 1. For 1 January 1970, (2440588 + 1) % 7 is 4, a
    // Thursday. ASSERT stops at the first wrong day instead of reporting every later one.
    ASSERT_EQ(DayOfWeek(JulianDayToDate(j)), (j + 1) % 7) << "Julian day " << j;
  }
}

// ---- ReplaceAllTokens ----

struct ReplaceCase {
  std::string Text, Token, Replacement, Expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
  *out << c.Text << " " << c.Token << " by " << c.Replacement;
}

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, EveryOccurrence) {
  const ReplaceCase& c = GetParam();
  EXPECT_EQ(ReplaceAllTokens(c.Text, c.Token, c.Replacement), c.Expected);
}

// The replacements may be shorter than, equal to or longer than the token. In "AAB" the first pass
// leaves "AB", a new match made partly of inserted text, and the second pass turns it into "B". An
// empty token matches nothing and leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    ::testing::Values(ReplaceCase{"a-X-x", "X", "yy", "a-yy-yy"},
                      ReplaceCase{"DdDd", "DD", "5", "55"},
                      ReplaceCase{"none here", "ZZ", "q", "none here"},
                      // The search starts again at the front after each replacement.
                      ReplaceCase{"AAB", "AB", "B", "B"},
                      // A replacement holding the token ends instead of looping.
                      ReplaceCase{"aXb", "X", "XX", "aXXb"}, ReplaceCase{"xx", "X", "xX", "xXxX"},
                      ReplaceCase{"abc", "", "z", "abc"}),
    ValueName());

// The full replacement would be 400 characters, 200 times "xy". The expected text is 127 pairs and
// one more "x", 127 * 2 + 1 = 255, so the cut falls in the middle of a replacement.
TEST(Replace, ResultIsCutAt255) {
  std::string expected;
  for (int i = 0; i < 127; ++i) expected += "xy";
  expected += "x";
  EXPECT_EQ(ReplaceAllTokens(std::string(200, 'x'), "X", "xy"), expected);
  // A longer text is taken as its first 255 characters.
  EXPECT_EQ(ReplaceAllTokens(std::string(300, 'a'), "X", "y"), std::string(255, 'a'));
}

// ---- FormatDate ----

struct FormatCase {
  DateTime Value;
  std::string Pattern;
  std::string Expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.Pattern << " of " << Shown(c.Value);
}

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, FillsTokens) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatDate(c.Value, c.Pattern), c.Expected) << c.Pattern;
}

// Month, day, hour, minute and second are all different single digits. A token filled from the
// wrong field or without its leading zero changes the text.
const DateTime Tuesday5March1996{1996, 3, 5, 7, 8, 9};

// The order of replacement decides several results. "MMMY" first becomes "MayY", whose last two
// letters then match YY, giving "Ma96". "SPP" on the 1st becomes "Sst", whose "Ss" matches SS,
// giving "30t". For the year 12345, YY is expected to be 34, the third and fourth characters of
// the year's text, and not 45. Changing the token order would change such texts.
INSTANTIATE_TEST_SUITE_P(
    Tokens, Format,
    ::testing::Values(FormatCase{Tuesday5March1996, "DDMMYYYY", "05031996"},
                      FormatCase{Tuesday5March1996, "dd/mm/yy", "05/03/96"},
                      FormatCase{Tuesday5March1996, "DDDD DDD @D@M MMMM MMM",
                                 "Tuesday Tue 53 March Mar"},
                      FormatCase{Tuesday5March1996, "HH:MN:SS", "07:08:09"},
                      FormatCase{Tuesday5March1996, "Today is DDDD, MMMM @DPP, YYYY.",
                                 "Today is Tuesday, March 5th, 1996."},
                      FormatCase{{95, 12, 24, 0, 0, 0}, "YYYY YY", "1995 95"},
                      FormatCase{{5, 12, 24, 0, 0, 0}, "YYYY", "1905"},
                      FormatCase{{2005, 12, 24, 0, 0, 0}, "YY", "05"},
                      // Longer tokens go first: MMMM is a name, not two months.
                      FormatCase{Tuesday5March1996, "MMMM|MMM|MM", "March|Mar|03"},
                      // MM is replaced before MN is looked for.
                      FormatCase{Tuesday5March1996, "MMN", "03N"},
                      FormatCase{Tuesday5March1996, "YYYYY", "1996Y"},
                      // Values put in by earlier tokens are searched by later ones: May + Y
                      // holds YY, and the ordinal "st" after an S holds SS.
                      FormatCase{{1996, 5, 1, 0, 0, 30}, "MMMY", "Ma96"},
                      FormatCase{{1996, 5, 1, 0, 0, 30}, "SPP", "30t"},
                      // Padding never cuts.
                      FormatCase{{12345, 1, 1, 123, 0, 0}, "YYYY YY HH", "12345 34 123"},
                      // No month name outside 1 to 12; the number stays.
                      FormatCase{{1996, 13, 1, 0, 0, 0}, "[MMMM][MMM]MM", "[][]13"}),
    ValueName());

// 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 follow their
// last digit. The days around both groups are listed to hold that boundary.
TEST(Format, OrdinalSuffixes) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},
      {11, "11th"}, {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"},
      {22, "22nd"}, {23, "23rd"}, {24, "24th"}, {30, "30th"}, {31, "31st"}};
  for (const auto& [day, text] : cases) {
    EXPECT_EQ(FormatDate(Date(1996, 1, day), "@DPP"), text);
  }
}

// Only Day is 0 here, yet the expected text has nothing of the given year, month or time: the
// whole value is replaced by the clock's. The fixed clock keeps the result independent of when the
// test runs.
TEST(Format, DayZeroMeansNow) {
  ClockOverride clock(DateTime{2001, 9, 8, 21, 4, 59});
  EXPECT_EQ(FormatDate(DateTime{1996, 3, 0, 1, 2, 3}, "DDDD DD/MM/YYYY HH:MN:SS"),
            "Saturday 08/09/2001 21:04:59");
}

// The pattern alone is 400 characters, and each MMMM grows to the five letters of "March", so the
// limit is reached with tokens to spare. 255 characters are 51 whole names.
TEST(Format, ResultIsCutAt255) {
  std::string pattern;
  for (int i = 0; i < 100; ++i) pattern += "MMMM";
  const std::string out = FormatDate(Tuesday5March1996, pattern);
  ASSERT_EQ(out.size(), 255u);
  EXPECT_EQ(out.substr(0, 10), "MarchMarch");
}

// ---- DateToText ----

struct ToTextCase {
  int Day, Month, Year;
  DateStyle Style;
  std::string Expected;
};

void PrintTo(const ToTextCase& c, std::ostream* out) {
  *out << c.Day << " " << c.Month << " " << c.Year << " as " << Shown(c.Style);
}

// The cases hold plain ints, which the test casts to the 16-bit parameters of DateToText.
class ToText : public ::testing::TestWithParam<ToTextCase> {};

TEST_P(ToText, ShortDate) {
  const ToTextCase& c = GetParam();
  EXPECT_EQ(DateToText(static_cast<std::uint16_t>(c.Day), static_cast<std::uint16_t>(c.Month),
                       static_cast<std::uint16_t>(c.Year), c.Style),
            c.Expected);
}

// Two-digit here means at least two digits: 2150 is expected as "150", the years since 2000, while
// 1850 gives "50". In the four-digit styles 77 and 78 sit on either side of the century split,
// becoming 2077 and 1978. The values 7 and 0 lie just outside the enumeration and give an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Styles, ToText,
    ::testing::Values(ToTextCase{1, 1, 2000, DateStyle::MmDdYy, "01/01/00"},
                      ToTextCase{31, 12, 1999, DateStyle::MmDdYy, "12/31/99"},
                      ToTextCase{31, 12, 2077, DateStyle::MmDdYy, "12/31/77"},
                      ToTextCase{5, 3, 1996, DateStyle::MmDdYyyy, "03/05/1996"},
                      ToTextCase{5, 3, 1996, DateStyle::MmYy, "03/96"},
                      ToTextCase{5, 3, 1996, DateStyle::MmYyyy, "03/1996"},
                      ToTextCase{5, 3, 1996, DateStyle::DdMmYy, "05/03/96"},
                      ToTextCase{5, 3, 1996, DateStyle::DdMmYyyy, "05/03/1996"},
                      // Two-digit years: 1900 itself and earlier years by mod 100.
                      ToTextCase{1, 1, 1900, DateStyle::MmDdYy, "01/01/00"},
                      ToTextCase{1, 1, 1901, DateStyle::MmDdYy, "01/01/01"},
                      ToTextCase{1, 1, 1850, DateStyle::DdMmYy, "01/01/50"},
                      ToTextCase{1, 1, 2150, DateStyle::MmDdYy, "01/01/150"},
                      // Four-digit years widened from short ones.
                      ToTextCase{5, 3, 96, DateStyle::DdMmYyyy, "05/03/1996"},
                      ToTextCase{5, 3, 78, DateStyle::DdMmYyyy, "05/03/1978"},
                      ToTextCase{5, 3, 77, DateStyle::DdMmYyyy, "05/03/2077"},
                      ToTextCase{5, 3, 5, DateStyle::DdMmYyyy, "05/03/2005"},
                      // A component keeps at most four characters.
                      ToTextCase{12345, 1, 1996, DateStyle::DdMmYyyy, "1234/01/1996"},
                      ToTextCase{1, 1, 1996, static_cast<DateStyle>(7), ""},
                      ToTextCase{1, 1, 1996, static_cast<DateStyle>(0), ""}),
    ValueName());

// ---- TextToSerial ----

struct ToSerialCase {
  std::string Text;
  DateStyle Style;
  // Holding a calendar date rather than a serial keeps the table readable; the test works out the
  // number.
  DateTime Means;  // the calendar date the text is read as
};

void PrintTo(const ToSerialCase& c, std::ostream* out) {
  *out << c.Text << " as " << Shown(c.Style);
}

class ToSerial : public ::testing::TestWithParam<ToSerialCase> {};

TEST_P(ToSerial, ReadsTheDate) {
  const ToSerialCase& c = GetParam();
  // The subtraction gives the expected serial only for 1900 to 2099, where both counts agree on
  // the leap years, so new cases must stay in that range. 5 March 1996 is Julian day 2450148, and
  // 2450148 - 2415021 = 35127.
  EXPECT_EQ(TextToSerial(c.Text, c.Style), DateToJulianDay(c.Means) - SerialOrigin) << c.Text;
}

// The style, not the text, decides how many year digits are read, so "01/01/1995" in a two-digit
// style takes "19" and means 2019. Without separators the digits are split by position: "030596"
// is 03, 05 and 96.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToSerial,
    ::testing::Values(ToSerialCase{"12/31/77", DateStyle::MmDdYy, Date(2077, 12, 31)},
                      ToSerialCase{"01/01/78", DateStyle::MmDdYy, Date(1978, 1, 1)},
                      // Short components are filled with "0" in front.
                      ToSerialCase{"1/5/95", DateStyle::MmDdYy, Date(1995, 1, 5)},
                      // The third component is cut to the style's width: "19" of 1995.
                      ToSerialCase{"01/01/1995", DateStyle::MmDdYy, Date(2019, 1, 1)},
                      ToSerialCase{"12/31/7", DateStyle::MmDdYy, Date(2007, 12, 31)},
                      // Any non-digit separates.
                      ToSerialCase{"05.03.96", DateStyle::DdMmYy, Date(1996, 3, 5)},
                      ToSerialCase{"5-3-1996", DateStyle::DdMmYyyy, Date(1996, 3, 5)},
                      ToSerialCase{"03 05 1996", DateStyle::MmDdYyyy, Date(1996, 3, 5)},
                      // Digits only: read by position.
                      ToSerialCase{"030596", DateStyle::MmDdYy, Date(1996, 3, 5)},
                      ToSerialCase{"05031996", DateStyle::DdMmYyyy, Date(1996, 3, 5)},
                      // Month styles read the first of the month.
                      ToSerialCase{"12/95", DateStyle::MmYy, Date(1995, 12, 1)},
                      ToSerialCase{"2/2000", DateStyle::MmYyyy, Date(2000, 2, 1)},
                      // Four-digit years below 1000 are 19xx or 20xx, 1000 and above stay.
                      ToSerialCase{"29/02/0096", DateStyle::DdMmYyyy, Date(1996, 2, 29)},
                      ToSerialCase{"01/03/0077", DateStyle::DdMmYyyy, Date(2077, 3, 1)},
                      ToSerialCase{"01/03/2099", DateStyle::DdMmYyyy, Date(2099, 3, 1)},
                      // January and February 1900, before the first leap day the count
                      // would assume.
                      ToSerialCase{"02/01/1900", DateStyle::DdMmYyyy, Date(1900, 1, 2)},
                      ToSerialCase{"31/01/1900", DateStyle::DdMmYyyy, Date(1900, 1, 31)},
                      ToSerialCase{"28/02/1900", DateStyle::DdMmYyyy, Date(1900, 2, 28)},
                      ToSerialCase{"01/03/1900", DateStyle::DdMmYyyy, Date(1900, 3, 1)}),
    ValueName());

// Literal serials, so this test does not lean on the Julian day functions. 28 February 1900 is 31
// + 27 = 58, and 1 March follows at 59 because 1900 has no leap day.
TEST(ToSerial, WorkedValues) {
  EXPECT_EQ(TextToSerial("01/01/00", DateStyle::MmDdYy), 36524);
  EXPECT_EQ(TextToSerial("01/01/1900", DateStyle::DdMmYyyy), 0);
  EXPECT_EQ(TextToSerial("28/02/1900", DateStyle::DdMmYyyy), 58);
  EXPECT_EQ(TextToSerial("01/03/1900", DateStyle::DdMmYyyy), 59);
}

// The reference is the serial of an all-zero date, whatever number that is; the point is that
// unreadable texts end up at the same one. One bad character spoils its whole component: "9x"
// counts as 00, not as 9 or 90.
TEST(ToSerial, UnreadableDigitsCountAsZero) {
  const DaySerial zeroDate = TextToSerial("00/00/00", DateStyle::MmDdYy);
  EXPECT_EQ(TextToSerial("", DateStyle::MmDdYy), zeroDate);
  EXPECT_EQ(TextToSerial("ab/cd/ef", DateStyle::MmDdYy), zeroDate);
  EXPECT_EQ(TextToSerial("//", DateStyle::MmDdYy), zeroDate);
  // Too few digits: the missing ones take the last character, a separator.
  EXPECT_EQ(TextToSerial("12/31/9x", DateStyle::MmDdYy),
            TextToSerial("12/31/00", DateStyle::MmDdYy));
  // A style outside the enumeration gives serial 0, the value SerialToText shows as a blank date.
  EXPECT_EQ(TextToSerial("01/01/00", static_cast<DateStyle>(9)), 0);
}

TEST(ToSerial, HostileTextNeverFails) {
  std::string junk;
  // 37 is odd, so i * 37 runs through all 256 byte values before repeating. The junk thus holds
  // zero bytes, digits, separators and bytes that are negative where char is signed.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 37) % 256);
  // 0 and 7 are the values just outside the enumeration, so unknown styles get the long texts too.
  for (int style = 0; style <= 7; ++style) {
    (void)TextToSerial(junk, static_cast<DateStyle>(style));
    (void)TextToSerial(std::string(5000, '9'), static_cast<DateStyle>(style));
    (void)TextToSerial(std::string(5000, '/'), static_cast<DateStyle>(style));
  }
  // Of the 5000 digits only the first eight count, split 2, 2 and 4. Day 99 and month 99 are not
  // rejected but go into the count like any other number.
  EXPECT_EQ(TextToSerial(std::string(5000, '9'), DateStyle::DdMmYyyy),
            TextToSerial("99/99/9999", DateStyle::DdMmYyyy));
}

// ---- SerialToText ----

struct FromSerialCase {
  DaySerial Serial;
  DateStyle Style;
  std::string Expected;
};

void PrintTo(const FromSerialCase& c, std::ostream* out) {
  *out << "day " << c.Serial << " as " << Shown(c.Style);
}

class FromSerial : public ::testing::TestWithParam<FromSerialCase> {};

TEST_P(FromSerial, ShortDate) {
  const FromSerialCase& c = GetParam();
  EXPECT_EQ(SerialToText(c.Serial, c.Style), c.Expected);
}

// Serial 0 is tested before a real day for each style, since it gives the mask and not 01/01/1900.
// The unknown style 8 differs between the two: serial 0 gives a short mask, any real day an empty
// text. Serials 30 and 31, then 58 and 59, straddle the ends of January and February 1900.
INSTANTIATE_TEST_SUITE_P(Serials, FromSerial,
                         ::testing::Values(FromSerialCase{0, DateStyle::MmDdYy, "  /  /  "},
                                           FromSerialCase{0, DateStyle::MmDdYyyy, "  /  /    "},
                                           FromSerialCase{0, DateStyle::MmYy, "  /  "},
                                           FromSerialCase{0, DateStyle::MmYyyy, "  /    "},
                                           FromSerialCase{0, DateStyle::DdMmYy, "  /  /  "},
                                           FromSerialCase{0, DateStyle::DdMmYyyy, "  /  /    "},
                                           FromSerialCase{0, static_cast<DateStyle>(8), "  /  "},
                                           FromSerialCase{1, DateStyle::DdMmYyyy, "02/01/1900"},
                                           FromSerialCase{30, DateStyle::DdMmYyyy, "31/01/1900"},
                                           FromSerialCase{31, DateStyle::DdMmYyyy, "01/02/1900"},
                                           FromSerialCase{58, DateStyle::MmDdYy, "02/28/00"},
                                           FromSerialCase{59, DateStyle::DdMmYyyy, "01/03/1900"},
                                           FromSerialCase{36524, DateStyle::MmDdYy, "01/01/00"},
                                           FromSerialCase{36524, DateStyle::MmYyyy, "01/2000"},
                                           FromSerialCase{36524, static_cast<DateStyle>(8), ""}),
    ValueName());

TEST(SerialRoundTrip, EveryDayFrom1900To2099) {
  // Starts on 2 January, because 1 January 1900 is serial 0, which SerialToText turns into the
  // blank mask, so its text could not come back.
  const JulianDay first = DateToJulianDay(Date(1900, 1, 2));
  const JulianDay last = DateToJulianDay(Date(2099, 12, 31));
  for (JulianDay j = first; j <= last; ++j) {
    const DateTime d = JulianDayToDate(j);
    // The month styles are left out of the round trip, as their texts drop the day.
    for (DateStyle style : {DateStyle::MmDdYyyy, DateStyle::DdMmYyyy}) {
      const std::string text = DateToText(d.Day, d.Month, d.Year, style);
      const DaySerial serial = TextToSerial(text, style);
      ASSERT_EQ(serial, j - SerialOrigin) << text;
      ASSERT_EQ(SerialToText(serial, style), text);
    }
    // Two-digit years hold 1978 to 2077.
    if (d.Year >= 1978 && d.Year <= 2077) {
      // Outside these years the text would be read back into another century: 1977 is written as
      // 77 and read as 2077.
      for (DateStyle style : {DateStyle::MmDdYy, DateStyle::DdMmYy}) {
        const std::string text = DateToText(d.Day, d.Month, d.Year, style);
        ASSERT_EQ(TextToSerial(text, style), j - SerialOrigin) << text;
        ASSERT_EQ(SerialToText(j - SerialOrigin, style), text);
      }
    }
  }
}

// ---- TodaySerial ----

TEST(Today, SerialOfTheClockDate) {
  // 2080 and 2099 lie beyond the years two digits can hold, so a serial worked out through a
  // two-digit year would land in 1980 or 1999 and fail here.
  for (const DateTime& now : {Date(2000, 1, 1), Date(1978, 1, 1), Date(2077, 12, 31),
                              Date(1996, 2, 29), Date(2080, 6, 15), Date(2099, 12, 31)}) {
    ClockOverride clock(now);
    EXPECT_EQ(TodaySerial(), DateToJulianDay(now) - SerialOrigin)
        << now.Year << "-" << now.Month << "-" << now.Day;
  }
}

// Going back one day must cross month, year and leap-day borders: 1 March 1900 is serial 59, and
// 58 is 28 February. 1 January 2100 is past the range of the serials but still counts correctly,
// as the leap day they would wrongly assume comes only at the end of February.
TEST(Today, YesterdayAsTheImportFindsIt) {
  struct Case {
    DateTime Now;
    std::string Yesterday;
  };
  for (const Case& c : {Case{Date(2000, 3, 1), "29/02/2000"}, Case{Date(1900, 3, 1), "28/02/1900"},
                        Case{Date(2100, 1, 1), "31/12/2099"}, Case{Date(1978, 1, 1), "31/12/1977"},
                        Case{Date(2078, 1, 1), "31/12/2077"}}) {
    ClockOverride clock(c.Now);
    EXPECT_EQ(SerialToText(TodaySerial() - 1, DateStyle::DdMmYyyy), c.Yesterday);
  }
}

// ---- Julian days ----

TEST(Julian, KnownDays) {
  EXPECT_EQ(DateToJulianDay(Date(1970, 1, 1)), 2440588);
  EXPECT_EQ(DateToJulianDay(Date(2000, 1, 1)), 2451545);
  EXPECT_EQ(DateToJulianDay(Date(1900, 1, 1)), 2415021);
  EXPECT_EQ(DateToJulianDay(Date(1582, 10, 15)), 2299161);
  EXPECT_EQ(DateToJulianDay(Date(1, 1, 1)), 1721426);
  EXPECT_EQ(JulianDayToDate(2440588), Date(1970, 1, 1));
  EXPECT_EQ(JulianDayToDate(1721426), Date(1, 1, 1));
}

TEST(Julian, CenturyLeapRules) {
  // Measures February as the distance between the firsts of two months, so the leap rule is seen
  // through DateToJulianDay itself. 1900 and 2100 are not divisible by 400 and have 28 days; 2000
  // and 2400 are and have 29.
  auto daysInFebruary = [](int year) {
    return DateToJulianDay(Date(year, 3, 1)) - DateToJulianDay(Date(year, 2, 1));
  };
  EXPECT_EQ(daysInFebruary(1900), 28);
  EXPECT_EQ(daysInFebruary(1996), 29);
  EXPECT_EQ(daysInFebruary(1999), 28);
  EXPECT_EQ(daysInFebruary(2000), 29);
  EXPECT_EQ(daysInFebruary(2100), 28);
  EXPECT_EQ(daysInFebruary(2400), 29);
  EXPECT_EQ(JulianDayToDate(DateToJulianDay(Date(2000, 2, 28)) + 1), Date(2000, 2, 29));
  EXPECT_EQ(JulianDayToDate(DateToJulianDay(Date(2100, 2, 28)) + 1), Date(2100, 3, 1));
}

TEST(Julian, RoundTripEveryDayOverEightCenturies) {
  const JulianDay first = DateToJulianDay(Date(1600, 1, 1));
  const JulianDay last = DateToJulianDay(Date(2399, 12, 31));
  // Starting from the day before the range gives the first pass a real predecessor to compare
  // with.
  DateTime previous = JulianDayToDate(first - 1);
  for (JulianDay j = first; j <= last; ++j) {
    const DateTime d = JulianDayToDate(j);
    // The round trip alone would also hold for a numbering that is consistent but skips or
    // reorders dates, hence the check below that each date follows the one before.
    ASSERT_EQ(DateToJulianDay(d), j);
    // Consecutive days: the next day of the month, or the 1st of the next.
    const bool nextDay =
        d.Year == previous.Year && d.Month == previous.Month && d.Day == previous.Day + 1;
    const bool nextMonth =
        d.Day == 1 && ((d.Year == previous.Year && d.Month == previous.Month + 1) ||
                       (d.Year == previous.Year + 1 && d.Month == 1));
    ASSERT_TRUE(nextDay || nextMonth) << d.Year << "-" << d.Month << "-" << d.Day;
    previous = d;
  }
}

// ---- Seconds since 1970 ----

struct UnixCase {
  UnixTime Seconds;
  DateTime When;
};

// The value is widened to 64 bits before the sign is changed, since the smallest UnixTime,
// -2147483648, has no positive counterpart in 32 bits. The sign is spelled out because GoogleTest
// names may hold only letters, digits and underscores.
void PrintTo(const UnixCase& c, std::ostream* out) {
  *out << (c.Seconds < 0 ? "minus " : "") << (c.Seconds < 0 ? -static_cast<std::int64_t>(c.Seconds)
                                                             : static_cast<std::int64_t>(c.Seconds))
       << " seconds";
}

class Unix : public ::testing::TestWithParam<UnixCase> {};

TEST_P(Unix, BothWays) {
  const UnixCase& c = GetParam();
  EXPECT_EQ(UnixToDateTime(c.Seconds), c.When);
  EXPECT_EQ(DateTimeToUnix(c.When), c.Seconds);
}

// Negative counts must round down to the earlier day, not towards zero: -1 is day -1 with 86399
// seconds, so 23:59:59. The smallest value is day -24856 with 74752 seconds left over, which is
// 20:45:52.
INSTANTIATE_TEST_SUITE_P(
    Stamps, Unix,
    ::testing::Values(
        UnixCase{0, {1970, 1, 1, 0, 0, 0}}, UnixCase{802009815, {1995, 6, 1, 12, 30, 15}},
        UnixCase{951782400, {2000, 2, 29, 0, 0, 0}}, UnixCase{951868799, {2000, 2, 29, 23, 59, 59}},
        UnixCase{std::numeric_limits<UnixTime>::max(), {2038, 1, 19, 3, 14, 7}},
        // Before 1970: the day before, with a proper time of day.
        UnixCase{-1, {1969, 12, 31, 23, 59, 59}}, UnixCase{-86400, {1969, 12, 31, 0, 0, 0}},
        UnixCase{std::numeric_limits<UnixTime>::min(), {1901, 12, 13, 20, 45, 52}}),
    ValueName());

// One second past the largest value is 2147483648, which comes back as -2147483648.
TEST(Unix, BeyondTheStoredRangeWrapsRound) {
  EXPECT_EQ(DateTimeToUnix({2038, 1, 19, 3, 14, 8}), std::numeric_limits<UnixTime>::min());
}

TEST(Unix, RoundTripAcrossTheRange) {
  // The counter has 64 bits because a 32-bit one could never exceed the maximum and end the loop.
  // The step of 69811 seconds, 19:23:31, is shorter than a day, so no date is skipped, and it
  // shares no factor with 86400, so the time of day differs at each of the roughly 61500 steps.
  for (std::int64_t s = std::numeric_limits<UnixTime>::min();
       s <= std::numeric_limits<UnixTime>::max(); s += 9973 * 7) {
    const auto seconds = static_cast<UnixTime>(s);
    const DateTime d = UnixToDateTime(seconds);
    ASSERT_LT(d.Hour, 24);
    ASSERT_LT(d.Min, 60);
    ASSERT_LT(d.Sec, 60);
    ASSERT_EQ(DateTimeToUnix(d), seconds) << s;
  }
}

}  // namespace
