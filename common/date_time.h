#pragma once
// Calendar arithmetic: the date-and-time record, day serials, Julian day
// numbers, seconds since 1970, short date texts in six styles and a pattern
// formatter. Everything here is pure arithmetic except where noted: "now"
// comes from the clock of common/host/clock.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time_record.h"

// Size of a DateTime as stored in records.
constexpr std::size_t DateTimeRecordSize = 12;

// Reads / writes the 12 stored bytes at `bytes` (six little-endian 16-bit
// fields, Year first).
DateTime DecodeDateTime(const std::uint8_t* bytes);
void EncodeDateTime(const DateTime& value, std::uint8_t* bytes);

// Days since 1 January 1900 (day 0). 1900 is a common year; from 1 March 1900
// on every fourth year is a leap year, so values are right up to 31 December
// 2099. 0 doubles as "no date" for SerialToText.
using DaySerial = std::int32_t;

// Julian day number of the proleptic Gregorian calendar (1970-01-01 is
// 2440588).
using JulianDay = std::int32_t;

// Seconds since 1 January 1970 00:00:00 counted on the local clock: no time
// zone or daylight-saving correction anywhere.
using UnixTime = std::int32_t;

// The same count as an unsigned 32-bit number, as a last-call file holds
// the start of a call: right from 1970 to 2106-02-07 06:28:15.
using LocalStamp = std::uint32_t;

// The short date styles. Components are separated by "/"; day, month and
// two-digit years have two digits, four-digit years four.
enum class DateStyle : std::uint8_t {
  MmDdYy = 1,    // MM/DD/YY
  MmDdYyyy = 2,  // MM/DD/YYYY
  MmYy = 3,      // MM/YY
  MmYyyy = 4,    // MM/YYYY
  DdMmYy = 5,    // DD/MM/YY
  DdMmYyyy = 6,  // DD/MM/YYYY
};

// Name tables. Months are indexed by Month - 1, weekdays by the weekday
// number (0 = Sunday to 6 = Saturday).
inline constexpr std::array<std::string_view, 12> MonthAbbrev = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr std::array<std::string_view, 12> MonthName = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 7> DayAbbrev = {"Sun", "Mon", "Tue", "Wed",
                                                              "Thu", "Fri", "Sat"};
inline constexpr std::array<std::string_view, 7> DayName = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Weekday 0 (Sunday) to 6 (Saturday) of Year, Month, Day (Gregorian).
int DayOfWeek(const DateTime& date);

// Replaces every occurrence of `token` (upper case) in `text`, matched
// without regard to the letter case of the text; the replacement is inserted
// as given. Must not be called with a replacement that contains the token.
std::string ReplaceAllTokens(std::string text, std::string_view token,
                             std::string_view replacement);

// Fills the tokens of `pattern` from `value`, in this order: DDDD (day name),
// DDD (day abbreviation), DD (day, two digits), @D (day), PP (ordinal suffix
// st/nd/rd/th), MMMM (month name), MMM (month abbreviation), MM (month, two
// digits), @M (month), YYYY (year, four digits), YY (its last two), HH, MN,
// SS (hour, minute, second, two digits). Tokens match in any letter case.
// A Day of 0 means now (date and time from the clock); a Year below 100 is
// taken as 19xx.
std::string FormatDate(const DateTime& value, std::string_view pattern);

// Short date text of day, month and year in `style`; an unknown style gives
// an empty text. Two-digit styles reduce the year, four-digit styles widen a
// year below 1900 (below 78 to 20xx, else 19xx).
std::string DateToText(std::uint16_t day, std::uint16_t month, std::uint16_t year, DateStyle style);

// Reads a short date text in `style` back into a day serial. Separators may
// be any non-digit; missing digits count as 0; two-digit years below 78 are
// 20xx, else 19xx. Never fails.
DaySerial TextToSerial(std::string_view text, DateStyle style);

// Short date text of a day serial in `style`; serial 0 gives the style's
// blank mask ("  /  /  " and the like).
std::string SerialToText(DaySerial serial, DateStyle style);

// Day serial of today's date on the clock.
DaySerial TodaySerial();

// Julian day number of Year, Month, Day, and back (the time fields of the
// result are 0).
JulianDay DateToJulianDay(const DateTime& date);
DateTime JulianDayToDate(JulianDay day);

// Between seconds since 1970 on the local clock and calendar date-times.
DateTime UnixToDateTime(UnixTime seconds);
UnixTime DateTimeToUnix(const DateTime& value);

// Between unsigned 32-bit seconds since 1970 on the local clock and
// calendar date-times (a time after 2106-02-07 06:28:15 wraps round).
DateTime LocalStampToDateTime(LocalStamp seconds);
LocalStamp DateTimeToLocalStamp(const DateTime& value);
