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

}  // namespace

DateTime CurrentDateTime() {
  if (ActiveOverride != nullptr) return ActiveOverride->Now;
  return LocalDateTimeOf(static_cast<std::int64_t>(std::time(nullptr)));
}

DateTime LocalDateTimeOf(std::int64_t hostSeconds) {
  const std::time_t stamp = static_cast<std::time_t>(hostSeconds);
  std::tm local{};
  if (localtime_r(&stamp, &local) == nullptr) return DateTime{};
  return FromTm(local);
}

std::int64_t HostTimeOf(const DateTime& local) {
  std::tm t{};
  t.tm_year = static_cast<int>(local.Year) - 1900;
  t.tm_mon = static_cast<int>(local.Month) - 1;
  t.tm_mday = local.Day;
  t.tm_hour = local.Hour;
  t.tm_min = local.Min;
  t.tm_sec = local.Sec;
  t.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&t));
}

ClockOverride::ClockOverride(const DateTime& now) : Now(now), Previous(ActiveOverride) {
  ActiveOverride = this;
}

ClockOverride::~ClockOverride() {
  ActiveOverride = Previous;
}
