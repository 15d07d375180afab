#include "common/host/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Puts the process in a given time zone for the life of the holder.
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
  std::optional<std::string> Saved;
};

TEST(Clock, SystemClockGivesTheLocalTimeOfNow) {
  ZoneOverride zone("UTC0");
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const DateTime now = CurrentDateTime();
  const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t seen = HostTimeOf(now);
  EXPECT_GE(seen, before);
  EXPECT_LE(seen, after);
}

TEST(Clock, OverridesNestAndRestore) {
  const DateTime outer{1996, 3, 5, 10, 20, 30};
  const DateTime inner{2000, 2, 29, 23, 59, 59};
  {
    ClockOverride first(outer);
    EXPECT_EQ(CurrentDateTime(), outer);
    {
      ClockOverride second(inner);
      EXPECT_EQ(CurrentDateTime(), inner);
      second.Now.Sec = 58;
      EXPECT_EQ(CurrentDateTime().Sec, 58);
    }
    EXPECT_EQ(CurrentDateTime(), outer);
  }
  // Back on the system clock: not the fixed year any more.
  EXPECT_NE(CurrentDateTime().Year, 1996);
}

struct LocalCase {
  const char* Zone;
  std::int64_t Stamp;
  DateTime Local;
};

class LocalConversion : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalConversion, StampToLocalAndBack) {
  const LocalCase& c = GetParam();
  ZoneOverride zone(c.Zone);
  EXPECT_EQ(LocalDateTimeOf(c.Stamp), c.Local);
  EXPECT_EQ(HostTimeOf(c.Local), c.Stamp);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, LocalConversion,
    ::testing::Values(LocalCase{"UTC0", 0, {1970, 1, 1, 0, 0, 0}},
                      LocalCase{"UTC0", 802009815, {1995, 6, 1, 12, 30, 15}},
                      // Five hours behind: the same instant is still the day before.
                      LocalCase{"EST5", 86400, {1970, 1, 1, 19, 0, 0}},
                      // Central Europe in summer time: two hours ahead.
                      LocalCase{"CET-1CEST,M3.5.0,M10.5.0/3", 802009815, {1995, 6, 1, 14, 30, 15}},
                      // ... and one hour ahead in winter.
                      LocalCase{"CET-1CEST,M3.5.0,M10.5.0/3", 946684800, {2000, 1, 1, 1, 0, 0}},
                      // Beyond the signed 32-bit range of seconds.
                      LocalCase{"UTC0", 4102444799, {2099, 12, 31, 23, 59, 59}}));

}  // namespace
