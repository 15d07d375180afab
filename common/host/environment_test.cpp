/*
 * Checks the mask test on edge values and that a variable's text comes back unchanged.
 */
#include "common/host/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

TEST(FlagsSetTest, EveryMaskBitMustBeSet) {
  // In {4, 5}, 4 & 5 is 4, not 5, so one missing bit fails; INT32_MIN is the sign bit alone.
  const struct {
    std::int32_t Value;
    std::int32_t Mask;
    bool Set;
  } cases[] = {
      {5, 1, true},   {4, 5, false}, {0, 0, true},  {-1, 0, true},
      {6, 6, true},   {7, 6, true},  {2, 6, false}, {-1, INT32_MIN, true},
      {INT32_MAX, INT32_MIN, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FlagsSet(c.Value, c.Mask), c.Set) << c.Value << " " << c.Mask;
  }
}

TEST(GetEnvTest, UnsetIsEmptyAndValuesComeBackWhole) {
  unsetenv("VESPERA_TEST_UNSET");
  EXPECT_EQ(GetEnv("VESPERA_TEST_UNSET"), "");
  setenv("VESPERA_TEST_VALUE", "C:\\RA\\ =x", 1);
  EXPECT_EQ(GetEnv("VESPERA_TEST_VALUE"), "C:\\RA\\ =x");
  unsetenv("VESPERA_TEST_VALUE");
}

}  // namespace
