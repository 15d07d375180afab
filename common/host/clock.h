#pragma once
// The clock: the one place both programs read "now" from, and the
// conversions between host time stamps and the local calendar.
//
// Unit tests replace the clock with a ClockOverride; everything that asks for
// the date or time (FormatDate with Day 0, TodaySerial, FileDatedToday, the
// readers that keep today's entries) then sees the fixed value.

#include <cstdint>

#include "common/date_time.h"

// The local date and time of the system clock, or of the innermost live
// ClockOverride.
DateTime CurrentDateTime();

// Local calendar date and time of a host time stamp (seconds since 1970 UTC,
// as the file system keeps them).
DateTime LocalDateTimeOf(std::int64_t hostSeconds);

// Host time stamp of a local calendar date and time (daylight saving decided
// by the host's zone rules for that date).
std::int64_t HostTimeOf(const DateTime& local);

// While alive, CurrentDateTime returns `Now` (which may be changed through
// the holder). Overrides nest; the previous clock comes back at destruction.
struct ClockOverride {
  explicit ClockOverride(const DateTime& now);
  ~ClockOverride();
  ClockOverride(const ClockOverride&) = delete;
  ClockOverride& operator=(const ClockOverride&) = delete;

  DateTime Now;

 private:
  ClockOverride* Previous;
};
