#pragma once
// The clock: the one place both programs read "now" from, and the
// conversions between host time stamps and the local calendar.
//
// Unit tests replace the clock with a ClockOverride; everything that asks for
// the date or time (FormatDate with Day 0, TodaySerial, FileDatedToday,
// CurrentMoment) then sees the fixed value.

#include <cstdint>

#include "common/date_time_record.h"

// A local date and time together with the instant it stands for (seconds
// since 1970 UTC). In the hour that the local clock repeats when daylight
// saving ends, one local time stands for two instants: the instant tells
// which of them is meant.
struct Moment {
  DateTime Local{};
  std::int64_t Host = 0;

  bool operator==(const Moment&) const = default;
};

// The local date and time of the system clock, or of the innermost live
// ClockOverride.
DateTime CurrentDateTime();

// The same reading with its instant.
Moment CurrentMoment();

// Local calendar date and time of a host time stamp (seconds since 1970 UTC,
// as the file system keeps them).
DateTime LocalDateTimeOf(std::int64_t hostSeconds);

// Host time stamp of a local calendar date and time (daylight saving decided
// by the host's zone rules for that date).
std::int64_t HostTimeOf(const DateTime& local);

// The instants at which the local clock showed `local`, earliest first: none
// for a time the clock skipped when daylight saving began, two for a time of
// the hour it repeated when daylight saving ended, one for any other.
struct LocalInstants {
  int Count = 0;
  std::int64_t At[2] = {0, 0};
};
LocalInstants InstantsOfLocal(const DateTime& local);

// While alive, CurrentDateTime returns `Now` (which may be changed through
// the holder). Overrides nest; the previous clock comes back at destruction.
//
// Given an instant, the override is that instant and Now its local time;
// given a local time, its instant is the one the zone rules give (the
// earlier of two in a repeated hour). Step, when not 0, moves the clock on
// by that many seconds after every reading, as a clock that runs on while
// a program works.
struct ClockOverride {
  explicit ClockOverride(const DateTime& now);
  explicit ClockOverride(std::int64_t hostNow);
  ~ClockOverride();
  ClockOverride(const ClockOverride&) = delete;
  ClockOverride& operator=(const ClockOverride&) = delete;

  DateTime Now;
  std::int64_t Step = 0;

 private:
  friend Moment CurrentMoment();
  std::int64_t Host = 0;
  DateTime HostLocal{};  // the local time Host was last set for
  ClockOverride* Previous;
};
