#pragma once
// The date-and-time record on its own, for the units that only pass it on:
// the clock of the host layer gives "now" in it, and the calendar
// arithmetic (common/date_time.h) reads the clock.

#include <cstdint>

// A calendar date and time on the local clock. The six fields, in this order
// and as unsigned 16-bit little-endian numbers, are also the first 12 bytes of
// a mailer history record.
struct DateTime {
  std::uint16_t Year = 0;   // full year, e.g. 1995
  std::uint16_t Month = 0;  // 1 to 12
  std::uint16_t Day = 0;    // 1 to 31
  std::uint16_t Hour = 0;   // 0 to 23
  std::uint16_t Min = 0;    // 0 to 59
  std::uint16_t Sec = 0;    // 0 to 59

  bool operator==(const DateTime&) const = default;
};
