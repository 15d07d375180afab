#include "common/date_time.h"

#include <iterator>
#include <optional>
#include <string>

#include "common/host/clock.h"
#include "common/text.h"

namespace {

void CutToMax(std::string& text) {
  if (text.size() > TextMax) text.resize(TextMax);
}

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// An empty text counts as all digits, so TextToSerial leaves it as it is and PickNumber then reads
// 0 from it.
bool AllDigits(std::string_view text) {
  for (char ch : text) {
    if (!IsDigit(ch)) return false;
  }
  return true;
}

// Division rounded down, for a positive divisor.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division rounds toward zero, so a negative number with a remainder needs one less: -1 /
  // 86400 is 0 with remainder -1, which gives -1.
  return a / b - ((a % b != 0 && a < 0) ? 1 : 0);
}

std::uint16_t Low16(std::int64_t n) {
  return static_cast<std::uint16_t>(n);
}

// What tells the six short date styles apart: whether the text holds a
// day (day, month and year) or the month and year alone, which of day and
// month comes first, and the year's digits.
struct DateStyleLayout {
  bool HasDay;
  bool DayFirst;
  std::size_t YearDigits;
};

// The layouts of the styles 1 to 6, in the order of DateStyle.
constexpr DateStyleLayout DateStyleLayouts[] = {
    {true, false, 2},   // MmDdYy
    {true, false, 4},   // MmDdYyyy
    {false, false, 2},  // MmYy
    {false, false, 4},  // MmYyyy
    {true, true, 2},    // DdMmYy
    {true, true, 4},    // DdMmYyyy
};
static_assert(std::size(DateStyleLayouts) == static_cast<std::size_t>(DateStyle::DdMmYyyy));

// The layout of a style; none for a number that names no style.
const DateStyleLayout* LayoutOf(DateStyle style) {
  const auto index = static_cast<std::size_t>(style) - 1;
  return index < std::size(DateStyleLayouts) ? &DateStyleLayouts[index] : nullptr;
}

// The date and time `seconds` after 1970-01-01 00:00:00. Floor division,
// so that times before 1970 fall on the day before with a time of day from
// 00:00:00 to 23:59:59.
DateTime DateTimeAfter1970(std::int64_t seconds) {
  // For -1 second, days is -1 and r is 86399, which reads as 23:59:59 on 31 December 1969.
  const std::int64_t days = FloorDiv(seconds, 86400);
  const std::int64_t r = seconds - days * 86400;
  DateTime out = JulianDayToDate(static_cast<JulianDay>(days + 2440588));
  out.Hour = Low16(r / 3600);
  out.Min = Low16((r % 3600) / 60);
  out.Sec = Low16(r % 60);
  return out;
}

// ---- TextToSerial helpers ----

// Leading run of digits of `text`.
std::string_view DigitRun(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  return text.substr(0, n);
}

// A component brought to a fixed width: at most 8 characters kept, then cut
// to its first `width` characters or filled with "0" in front.
std::string FixedWidth(std::string_view component, std::size_t width) {
  // With width 2, "7" becomes "07", "1995" becomes "19" and an empty component becomes "00".
  std::string text(component.substr(0, 8));
  if (text.size() > width) text.resize(width);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// Splits a text with separators into its components and joins them again
// at the fixed widths of the style, with "\" between them.
std::string NormaliseDateText(std::string_view text, const DateStyleLayout& layout) {
  const std::string_view first = DigitRun(text);
  std::string_view rest = text.substr(first.size());
  if (!rest.empty()) rest.remove_prefix(1);  // the separator after it
  const std::string_view second = DigitRun(rest);
  rest.remove_prefix(second.size());
  if (!rest.empty()) rest.remove_prefix(1);  // the character after it
  const std::string_view third = rest.substr(0, 4);

  if (!layout.HasDay) return FixedWidth(first, 2) + '\\' + FixedWidth(second, layout.YearDigits);
  return FixedWidth(first, 2) + '\\' + FixedWidth(second, 2) + '\\' +
         FixedWidth(third, layout.YearDigits);
}

// The character where the n-th (1-based) digit of the text stands; the last
// character when there are fewer digits, code 0 for an empty text.
char NthDigit(std::string_view text, int n) {
  if (text.empty()) return '\0';
  int seen = 0;
  for (char ch : text) {
    // The counter moves only on digits, so separators do not use up a position.
    if (IsDigit(ch) && ++seen == n) return ch;
  }
  return text.back();
}

// The number that `count` digits from the first-th (1-based) on spell; 0
// when they are not all digits.
int PickNumber(std::string_view text, int first, std::size_t count) {
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char ch = NthDigit(text, first + static_cast<int>(i));
    if (!IsDigit(ch)) return 0;
    value = value * 10 + (ch - '0');
  }
  return value;
}

}  // namespace

DateTime DecodeDateTime(const std::uint8_t* bytes) {
  // Putting the number together from single bytes makes the result independent of the machine's
  // byte order and of the alignment of the buffer.
  auto field = [bytes](int i) {
    return static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  };
  DateTime out;
  out.Year = field(0);
  out.Month = field(1);
  out.Day = field(2);
  out.Hour = field(3);
  out.Min = field(4);
  out.Sec = field(5);
  return out;
}

void EncodeDateTime(const DateTime& value, std::uint8_t* bytes) {
  // The order must match the field numbers in DecodeDateTime.
  const std::uint16_t fields[6] = {value.Year, value.Month, value.Day,
                                   value.Hour, value.Min,   value.Sec};
  for (int i = 0; i < 6; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(fields[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(fields[i] >> 8);
  }
}

int DayOfWeek(const DateTime& date) {
  // Zeller's congruence with March as month 1 of the year.
  int m = static_cast<int>(date.Month) - 2;
  int y = date.Year;
  // January and February count as months 11 and 12 of the year before, so 1 January 1996 is worked
  // out with m = 11 and y = 1995.
  if (m <= 0) {
    m += 12;
    y -= 1;
  }
  const int c = y / 100;
  const int k = y % 100;
  // For 5 March 1996, m is 1, c is 19 and k is 96: 5 + 2 + 96 + 24 + 4 - 38 = 93, and 93 % 7 = 2,
  // a Tuesday.
  int w = date.Day + (26 * m - 2) / 10 + k + k / 4 + c / 4 - 2 * c;
  w %= 7;
  // The term -2 * c can make the sum negative, and % keeps the sign. 1 March 2000 gives -32, then
  // -4, then 3. FormatDate uses the result as a table index, so it must lie in 0 to 6.
  if (w < 0) w += 7;
  return w;
}

std::string ReplaceAllTokens(std::string text, std::string_view token,
                             std::string_view replacement) {
  CutToMax(text);
  if (token.empty()) return text;
  const std::string upperToken = UpperCase(token);
  // A replacement that holds the token itself would be found again for
  // ever; then the search goes on after each inserted replacement.
  const bool selfContaining = UpperCase(replacement).find(upperToken) != std::string::npos;
  std::size_t from = 0;
  for (;;) {
    // The position found in the upper-cased copy is used on the text itself, so UpperCase has to
    // keep every character in its place. Unless the replacement holds the token, from stays 0 and
    // a token newly formed with the neighbouring characters is found too.
    const std::size_t at = UpperCase(text).find(upperToken, from);
    if (at == std::string::npos) break;
    text.replace(at, upperToken.size(), replacement);
    CutToMax(text);
    // After a cut, from may lie beyond the end of the text; find then reports npos and the loop
    // ends.
    if (selfContaining) from = at + replacement.size();
  }
  return text;
}

std::string FormatDate(const DateTime& value, std::string_view pattern) {
  DateTime v = value;
  // The clock replaces the whole record, so the month, year and time passed in are dropped as
  // well.
  if (v.Day == 0) v = CurrentDateTime();
  if (v.Year < 100) v.Year = static_cast<std::uint16_t>(v.Year + 1900);

  std::string_view suffix = "th";
  if (v.Day % 10 == 1) suffix = "st";
  if (v.Day % 10 == 2) suffix = "nd";
  if (v.Day % 10 == 3) suffix = "rd";
  // Must come last: 11, 12 and 13 have already been given st, nd and rd by their last digit.
  if (v.Day / 10 == 1) suffix = "th";

  const int weekday = DayOfWeek(v);
  // A month outside 1 to 12 has no name.
  const bool namedMonth = v.Month >= 1 && v.Month <= 12;
  const std::string_view monthName = namedMonth ? MonthName[v.Month - 1] : "";
  const std::string_view monthAbbrev = namedMonth ? MonthAbbrev[v.Month - 1] : "";
  const std::string year = ZeroPadded(v.Year, 4);

  std::string text(pattern.substr(0, TextMax));
  // Longer tokens go before shorter ones with the same letters, otherwise DD would use up DDDD in
  // two halves. Each pass also searches the text put in by earlier passes, so moving a line can
  // change results.
  text = ReplaceAllTokens(std::move(text), "DDDD", DayName[weekday]);
  text = ReplaceAllTokens(std::move(text), "DDD", DayAbbrev[weekday]);
  text = ReplaceAllTokens(std::move(text), "DD", ZeroPadded(v.Day, 2));
  text = ReplaceAllTokens(std::move(text), "@D", LongToText(v.Day));
  text = ReplaceAllTokens(std::move(text), "PP", suffix);
  text = ReplaceAllTokens(std::move(text), "MMMM", monthName);
  text = ReplaceAllTokens(std::move(text), "MMM", monthAbbrev);
  text = ReplaceAllTokens(std::move(text), "MM", ZeroPadded(v.Month, 2));
  text = ReplaceAllTokens(std::move(text), "@M", LongToText(v.Month));
  text = ReplaceAllTokens(std::move(text), "YYYY", year);
  // The year has at least four digits, so characters 3 and 4 exist; for 12345 they are "34".
  text = ReplaceAllTokens(std::move(text), "YY", year.substr(2, 2));
  text = ReplaceAllTokens(std::move(text), "HH", ZeroPadded(v.Hour, 2));
  text = ReplaceAllTokens(std::move(text), "MN", ZeroPadded(v.Min, 2));
  text = ReplaceAllTokens(std::move(text), "SS", ZeroPadded(v.Sec, 2));
  return text;
}

std::string DateToText(std::uint16_t day, std::uint16_t month, std::uint16_t year,
                       DateStyle style) {
  const DateStyleLayout* layout = LayoutOf(style);
  if (layout == nullptr) return "";
  auto part = [](unsigned n) { return ZeroPadded(static_cast<std::int32_t>(n), 2).substr(0, 4); };

  unsigned y = year;
  if (layout->YearDigits == 2) {
    if (y > 99) {
      if (y >= 2000) {
        y -= 2000;
      } else if (y >= 1901) {
        y -= 1900;
      } else {
        y %= 100;
      }
    }
  } else if (y < 1900) {
    y += (y < 78) ? 2000 : 1900;
  }

  const std::string d = part(day);
  const std::string m = part(month);
  const std::string yy = part(y);
  if (!layout->HasDay) return m + "/" + yy;
  return layout->DayFirst ? d + "/" + m + "/" + yy : m + "/" + d + "/" + yy;
}

DaySerial TextToSerial(std::string_view input, DateStyle style) {
  const DateStyleLayout* layout = LayoutOf(style);
  if (layout == nullptr) return 0;
  const std::string text =
      AllDigits(input) ? std::string(input) : NormaliseDateText(input, *layout);

  int day = 1;
  int month = 0;
  int year = 0;
  if (layout->HasDay) {
    const int first = PickNumber(text, 1, 2);
    const int second = PickNumber(text, 3, 2);
    day = layout->DayFirst ? first : second;
    month = layout->DayFirst ? second : first;
    year = PickNumber(text, 5, layout->YearDigits);
  } else {
    month = PickNumber(text, 1, 2);
    year = PickNumber(text, 3, layout->YearDigits);
  }

  if (year < 78) {
    year += 2000;
  } else if (year < 1000) {
    year += 1900;
  }

  if (year == 1900 && month <= 2) {
    return month == 1 ? day - 1 : day + 30;
  }
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    year -= 1;
  }
  const int y = year - 1900;
  return (y * 1461) / 4 + (153 * month + 2) / 5 + day + 58;
}

std::string SerialToText(DaySerial serial, DateStyle style) {
  if (serial == 0) {
    // The style's blank mask; a number that names no style gets the
    // shortest.
    const DateStyleLayout* layout = LayoutOf(style);
    if (layout == nullptr) return "  /  ";
    return std::string(layout->HasDay ? "  /  /" : "  /") +
           std::string(layout->YearDigits, ' ');
  }

  std::int64_t day = 0;
  std::int64_t month = 0;
  std::int64_t year = 0;
  if (serial <= 58) {
    year = 1900;
    if (serial <= 30) {
      month = 1;
      day = std::int64_t{serial} + 1;
    } else {
      month = 2;
      day = std::int64_t{serial} - 30;
    }
  } else {
    const std::int64_t t = 4 * std::int64_t{serial} - 233;
    year = t / 1461;
    const std::int64_t c = ((t % 1461) / 4) * 5 + 2;
    const std::int64_t m = c / 153;
    day = (c % 153) / 5 + 1;
    year += 1900;
    if (m < 10) {
      month = m + 3;
    } else {
      month = m - 9;
      year += 1;
    }
  }
  return DateToText(Low16(day), Low16(month), Low16(year), style);
}

DaySerial TodaySerial() {
  // Through the four-digit style, so that the serial stays right for every
  // year the serials cover, not only 1978 to 2077.
  const DateTime now = CurrentDateTime();
  return TextToSerial(DateToText(now.Day, now.Month, now.Year, DateStyle::MmDdYyyy),
                      DateStyle::MmDdYyyy);
}

JulianDay DateToJulianDay(const DateTime& date) {
  std::int32_t year = date.Year;
  std::int32_t m = date.Month;
  // The same March-based year as in TextToSerial: after the subtraction below, March is 0 and
  // February is 11.
  if (m <= 2) {
    year -= 1;
    m += 12;
  }
  m -= 3;
  const std::int32_t c = year / 100;
  const std::int32_t k = year % 100;
  // 1461 days make four years and 146097 make four hundred; dividing by 4 drops the unfinished
  // leap days. For 1 January 1970, m is 10, c is 19 and k is 69: 1 + 306 + 1721119 + 25202 +
  // 693960 = 2440588.
  return date.Day + (153 * m + 2) / 5 + 1721119 + (1461 * k) / 4 + (146097 * c) / 4;
}

DateTime JulianDayToDate(JulianDay day) {
  // Peels off centuries, then years, then months. For 2440588, c is 19, y is 69, f is 1532 and m
  // is 10, with day 1. The divisions round toward zero, so the steps hold from day 1721120, 1
  // March of year 0, on.
  const std::int64_t j = 4 * (std::int64_t{day} - 1721119) - 1;
  const std::int64_t c = j / 146097;
  const std::int64_t d = ((j % 146097) / 4) * 4 + 3;
  std::int64_t y = d / 1461;
  const std::int64_t e = ((d % 1461) + 4) / 4;
  const std::int64_t f = 5 * e - 3;
  std::int64_t m = f / 153;
  const std::int64_t dd = ((f % 153) + 5) / 5;
  // Months 10 and 11 are January and February of the following calendar year.
  if (m >= 10) {
    y += 1;
    m -= 12;
  }
  DateTime out;
  out.Year = Low16(100 * c + y);
  out.Month = Low16(m + 3);
  out.Day = Low16(dd);
  return out;
}

DateTime UnixToDateTime(UnixTime seconds) { return DateTimeAfter1970(seconds); }

UnixTime DateTimeToUnix(const DateTime& value) {
  // Worked out wide, then kept to the 32 bits the records hold (times from
  // 2038 on wrap round as they do in those records).
  const std::int64_t seconds = (std::int64_t{DateToJulianDay(value)} - 2440588) * 86400 +
                               std::int64_t{value.Hour} * 3600 + std::int64_t{value.Min} * 60 +
                               value.Sec;
  return static_cast<UnixTime>(static_cast<std::uint32_t>(seconds));
}

DateTime LocalStampToDateTime(LocalStamp seconds) { return DateTimeAfter1970(seconds); }

LocalStamp DateTimeToLocalStamp(const DateTime& value) {
  // The same 32 bits read without a sign: a time in 2038 that is -2147483648 as UnixTime becomes
  // 2147483648 again.
  return static_cast<LocalStamp>(DateTimeToUnix(value));
}
