#include "common/host/clock.h"

#include <ctime>

namespace {

// The innermost live override; none means the system clock.
ClockOverride* ActiveOverride = nullptr;

DateTime FromTm(const std::tm& t) {
  DateTime out;
  out.Year = static_cast<std::uint16_t>(t.tm_year + 1900);
  out.Month = static_cast<std::uint16_t>(t.tm_mon + 1);
  out.Day = static_cast<std::uint16_t>(t.tm_mday);
  out.Hour = static_cast<std::uint16_t>(t.tm_hour);
  out.Min = static_cast<std::uint16_t>(t.tm_min);
  // A leap second shows as the last second of its minute.
  out.Sec = static_cast<std::uint16_t>(t.tm_sec > 59 ? 59 : t.tm_sec);
  return out;
}

// The offset of local time from UTC at an instant, in seconds.
std::int64_t OffsetAt(std::int64_t hostSeconds) {
  const std::time_t stamp = static_cast<std::time_t>(hostSeconds);
  std::tm local{};
  if (localtime_r(&stamp, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff);
}

// The date and time as the C library's broken-down time.
std::tm ToTm(const DateTime& local) {
  std::tm t{};
  t.tm_year = static_cast<int>(local.Year) - 1900;
  t.tm_mon = static_cast<int>(local.Month) - 1;
  t.tm_mday = local.Day;
  t.tm_hour = local.Hour;
  t.tm_min = local.Min;
  t.tm_sec = local.Sec;
  return t;
}

// The local time read as if it were UTC: the instant it stands for is this
// less the offset in force then.
std::int64_t AsIfUtc(const DateTime& local) {
  std::tm t = ToTm(local);
  return static_cast<std::int64_t>(timegm(&t));
}

}  // namespace

DateTime CurrentDateTime() { return CurrentMoment().Local; }

Moment CurrentMoment() {
  ClockOverride* clock = ActiveOverride;
  if (clock == nullptr) {
    const auto host = static_cast<std::int64_t>(std::time(nullptr));
    return Moment{LocalDateTimeOf(host), host};
  }
  // A Now changed through the holder is taken at its own instant.
  if (!(clock->Now == clock->HostLocal)) {
    clock->Host = HostTimeOf(clock->Now);
    clock->HostLocal = clock->Now;
  }
  const Moment reading{clock->Now, clock->Host};
  if (clock->Step != 0) {
    clock->Host += clock->Step;
    clock->Now = LocalDateTimeOf(clock->Host);
    clock->HostLocal = clock->Now;
  }
  return reading;
}

DateTime LocalDateTimeOf(std::int64_t hostSeconds) {
  const std::time_t stamp = static_cast<std::time_t>(hostSeconds);
  std::tm local{};
  if (localtime_r(&stamp, &local) == nullptr) return DateTime{};
  return FromTm(local);
}

std::int64_t HostTimeOf(const DateTime& local) {
  std::tm t = ToTm(local);
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

LocalInstants InstantsOfLocal(const DateTime& local) {
  // Every offset in force within two days of the time: an instant at which
  // the clock showed it lies less than a day from it read as UTC, and the
  // zones change their offset at most once in such a stretch.
  const std::int64_t utc = AsIfUtc(local);
  constexpr std::int64_t Probe = 3 * 3600;
  constexpr int Probes = 2 * 2 * 86400 / Probe;
  LocalInstants found;
  std::int64_t lastOffset = 0;
  for (int i = 0; i <= Probes; ++i) {
    const std::int64_t offset = OffsetAt(utc - 2 * 86400 + i * Probe);
    if (i > 0 && offset == lastOffset) continue;
    lastOffset = offset;
    const std::int64_t candidate = utc - offset;
    if (!(LocalDateTimeOf(candidate) == local)) continue;
    bool known = false;
    for (int k = 0; k < found.Count; ++k) known = known || found.At[k] == candidate;
    if (known || found.Count == 2) continue;
    found.At[found.Count] = candidate;
    ++found.Count;
  }
  if (found.Count == 2 && found.At[0] > found.At[1]) {
    const std::int64_t later = found.At[0];
    found.At[0] = found.At[1];
    found.At[1] = later;
  }
  return found;
}

ClockOverride::ClockOverride(const DateTime& now)
    : Now(now), Host(HostTimeOf(now)), HostLocal(now), Previous(ActiveOverride) {
  ActiveOverride = this;
}

ClockOverride::ClockOverride(std::int64_t hostNow)
    : Now(LocalDateTimeOf(hostNow)), Host(hostNow), HostLocal(Now), Previous(ActiveOverride) {
  ActiveOverride = this;
}

ClockOverride::~ClockOverride() {
  ActiveOverride = Previous;
}
