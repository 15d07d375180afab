#include "common/wall_time.h"

#include "common/host/file_access.h"

namespace {

// Seconds since 1970 of a reading, taken as if the local clock were UTC: two
// readings compare by it as the clock showed them.
std::int64_t Reading(const DateTime& local) {
  return (std::int64_t{DateToJulianDay(local)} - 2440588) * 86400 + std::int64_t{local.Hour} * 3600 +
         std::int64_t{local.Min} * 60 + local.Sec;
}

DateTime OnDay(const DateTime& day, std::uint16_t hour, std::uint16_t minute) {
  DateTime value;
  value.Year = day.Year;
  value.Month = day.Month;
  value.Day = day.Day;
  value.Hour = hour;
  value.Min = minute;
  return value;
}

DateTime DayBefore(const DateTime& day) { return JulianDayToDate(DateToJulianDay(day) - 1); }

// The latest instant the clock showed `local` at, that is not after limit.
std::optional<std::int64_t> LatestNotAfter(const LocalInstants& instants, std::int64_t limit) {
  for (int i = instants.Count - 1; i >= 0; --i) {
    if (instants.At[i] <= limit) return instants.At[i];
  }
  return std::nullopt;
}

// The last time at or before the limit at which the clock showed
// hour:minute, on the limit's day or else the day before. Without an
// instant of the limit, or for a time the clock skipped on its day, the
// readings decide; the instant is then left unknown.
CallClock LastShown(std::uint16_t hour, std::uint16_t minute, const DateTime& limitLocal,
                    std::optional<std::int64_t> limitHost) {
  CallClock shown;
  shown.Local = OnDay(limitLocal, hour, minute);
  const LocalInstants sameDay = InstantsOfLocal(shown.Local);
  if (limitHost && sameDay.Count > 0) {
    shown.Host = LatestNotAfter(sameDay, *limitHost);
    if (shown.Host) return shown;
  } else if (Reading(shown.Local) <= Reading(limitLocal)) {
    return shown;
  }
  shown.Local = OnDay(DayBefore(limitLocal), hour, minute);
  if (limitHost) shown.Host = LatestNotAfter(InstantsOfLocal(shown.Local), *limitHost);
  return shown;
}

}  // namespace

bool IsToday(const DateTime& day, const DateTime& now) {
  return day.Year == now.Year && day.Month == now.Month && day.Day == now.Day;
}

bool StartsLater(LocalStamp call, LocalStamp held) { return call > held; }

CallClock CallEnd(std::uint16_t hour, std::uint16_t minute, const Moment& now) {
  return LastShown(hour, minute, now.Local, now.Host);
}

CallClock CallStart(std::uint16_t hour, std::uint16_t minute, const CallClock& end) {
  return LastShown(hour, minute, end.Local, end.Host);
}

std::int64_t CallSeconds(const CallClock& start, const CallClock& end) {
  if (start.Host && end.Host) return *end.Host - *start.Host;
  return Reading(end.Local) - Reading(start.Local);
}

bool FileDatedOn(const std::string& dosPath, const DateTime& day) {
  if (!FileExists(dosPath)) return false;
  const std::optional<std::int64_t> stamp = FileLastWriteTime(dosPath);
  if (!stamp) return false;
  return IsToday(LocalDateTimeOf(*stamp), day);
}

bool FileDatedToday(const std::string& dosPath) {
  return FileDatedOn(dosPath, CurrentDateTime());
}
