#include "common/host/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "tests/support/param_name.h"
#include "tests/support/time_zone.h"

namespace {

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

// The zone by its name alone (CET of CET-1CEST,M3.5.0,M10.5.0/3), and the
// seconds after 1970.
void PrintTo(const LocalCase& c, std::ostream* out) {
  const std::string zone = c.Zone;
  *out << zone.substr(0, zone.find_first_of("+-,")) << " at " << c.Stamp;
}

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
                      LocalCase{"UTC0", 4102444799, {2099, 12, 31, 23, 59, 59}}),
    ValueName());

// The instants at which the local clock showed a time: none in the time the
// clock skips, two (the zone's change apart) in the time it repeats.
TEST(Clock, InstantsOfALocalTimeAcrossTheChanges) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    const LocalInstants skipped = InstantsOfLocal(MinutesOn(z.SkipStart, z.SkipMinutes / 2));
    EXPECT_EQ(skipped.Count, 0);
    const LocalInstants beforeSkip = InstantsOfLocal(MinutesOn(z.SkipStart, -1));
    ASSERT_EQ(beforeSkip.Count, 1);
    EXPECT_EQ(beforeSkip.At[0], z.SpringChange - 60);
    const LocalInstants afterSkip = InstantsOfLocal(MinutesOn(z.SkipStart, z.SkipMinutes));
    ASSERT_EQ(afterSkip.Count, 1);
    EXPECT_EQ(afterSkip.At[0], z.SpringChange);

    const std::int64_t shift = std::int64_t{z.RepeatMinutes} * 60;
    for (const int minute : {0, z.RepeatMinutes / 2, z.RepeatMinutes - 1}) {
      const LocalInstants repeated = InstantsOfLocal(MinutesOn(z.RepeatStart, minute));
      ASSERT_EQ(repeated.Count, 2) << minute;
      EXPECT_EQ(repeated.At[0], z.AutumnChange - shift + minute * 60) << minute;
      EXPECT_EQ(repeated.At[1], z.AutumnChange + minute * 60) << minute;
    }
    const LocalInstants afterRepeat = InstantsOfLocal(MinutesOn(z.RepeatStart, z.RepeatMinutes));
    ASSERT_EQ(afterRepeat.Count, 1);
    EXPECT_EQ(afterRepeat.At[0], z.AutumnChange + shift);
  }
}

TEST(Clock, AnOverrideAtAnInstantOfTheRepeatedHourKeepsIt) {
  for (const ZoneChanges& z : ZonesWithChanges()) {
    SCOPED_TRACE(z.Zone);
    ZoneOverride zone(z.Zone);
    // Ten minutes into the second pass: the clock shows the same time it
    // showed a change earlier.
    const ClockOverride second(z.AutumnChange + 600);
    EXPECT_EQ(second.Now, MinutesOn(z.RepeatStart, 10));
    EXPECT_EQ(CurrentMoment(), (Moment{MinutesOn(z.RepeatStart, 10), z.AutumnChange + 600}));
  }
}

TEST(Clock, AnOverrideWithAStepRunsOnAtEveryReading) {
  ZoneOverride zone("UTC0");
  ClockOverride clock(DateTime{2024, 6, 30, 23, 59, 59});
  clock.Step = 1;
  EXPECT_EQ(CurrentDateTime(), (DateTime{2024, 6, 30, 23, 59, 59}));
  EXPECT_EQ(CurrentDateTime(), (DateTime{2024, 7, 1, 0, 0, 0}));
  EXPECT_EQ(CurrentMoment().Host, UtcSeconds({2024, 7, 1, 0, 0, 1}));
  // A Now set through the holder is read at its own instant.
  clock.Now = DateTime{2030, 1, 1, 12, 0, 0};
  EXPECT_EQ(CurrentMoment(), (Moment{{2030, 1, 1, 12, 0, 0}, UtcSeconds({2030, 1, 1, 12, 0, 0})}));
  EXPECT_EQ(CurrentDateTime(), (DateTime{2030, 1, 1, 12, 0, 1}));
}

}  // namespace
