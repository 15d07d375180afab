#pragma once
// A time zone for tests: the process's TZ set (and tzset called) for the
// life of the holder, and the daylight-saving changes of 2024 in the zones
// the time rules are tested in.
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"

struct ZoneOverride {
  explicit ZoneOverride(const char* zone) {
    if (const char* old = std::getenv("TZ")) Saved = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneOverride() {
    if (Saved) {
      setenv("TZ", Saved->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneOverride(const ZoneOverride&) = delete;
  ZoneOverride& operator=(const ZoneOverride&) = delete;
  std::optional<std::string> Saved;
};

// Seconds since 1970 of a UTC date and time.
inline std::int64_t UtcSeconds(const DateTime& utc) {
  return (std::int64_t{DateToJulianDay(utc)} - 2440588) * 86400 + std::int64_t{utc.Hour} * 3600 +
         std::int64_t{utc.Min} * 60 + utc.Sec;
}

// A local date and time `minutes` later on the clock's face (no zone).
inline DateTime MinutesOn(const DateTime& local, int minutes) {
  const std::int64_t seconds = UtcSeconds(local) + std::int64_t{minutes} * 60;
  const std::int64_t days = seconds / 86400;
  const std::int64_t rest = seconds % 86400;
  DateTime out = JulianDayToDate(static_cast<JulianDay>(days + 2440588));
  out.Hour = static_cast<std::uint16_t>(rest / 3600);
  out.Min = static_cast<std::uint16_t>(rest % 3600 / 60);
  out.Sec = static_cast<std::uint16_t>(rest % 60);
  return out;
}

// One zone's changes of 2024. The clock skips SkipMinutes from SkipStart on
// (at the instant SpringChange) and shows the RepeatMinutes from
// RepeatStart on twice, the second time from the instant AutumnChange on.
struct ZoneChanges {
  const char* Zone;
  DateTime SkipStart;
  int SkipMinutes;
  std::int64_t SpringChange;
  DateTime RepeatStart;
  int RepeatMinutes;
  std::int64_t AutumnChange;
};

inline const std::vector<ZoneChanges>& ZonesWithChanges() {
  static const std::vector<ZoneChanges> zones = {
      {"Europe/Amsterdam", {2024, 3, 31, 2, 0, 0}, 60, UtcSeconds({2024, 3, 31, 1, 0, 0}),
       {2024, 10, 27, 2, 0, 0}, 60, UtcSeconds({2024, 10, 27, 1, 0, 0})},
      {"America/New_York", {2024, 3, 10, 2, 0, 0}, 60, UtcSeconds({2024, 3, 10, 7, 0, 0}),
       {2024, 11, 3, 1, 0, 0}, 60, UtcSeconds({2024, 11, 3, 6, 0, 0})},
      // Half an hour of daylight saving.
      {"Australia/Lord_Howe", {2024, 10, 6, 2, 0, 0}, 30, UtcSeconds({2024, 10, 5, 15, 30, 0}),
       {2024, 4, 7, 1, 30, 0}, 30, UtcSeconds({2024, 4, 6, 15, 0, 0})},
      // Changes at a quarter to the hour, 12:45 and 13:45 ahead of UTC.
      {"Pacific/Chatham", {2024, 9, 29, 2, 45, 0}, 60, UtcSeconds({2024, 9, 28, 14, 0, 0}),
       {2024, 4, 7, 2, 45, 0}, 60, UtcSeconds({2024, 4, 6, 14, 0, 0})},
  };
  return zones;
}
