/*
 * Sets or unsets the six variables for one test and expects their texts back unaltered, letter
 * case and slashes included.
 */
#include "generator/run_environment.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/scoped_variable.h"

namespace {

TEST(RunEnvironment, EachVariableAsTheEnvironmentHasItAndEmptyWhenUnset) {
  const ScopedVariable vespera("VESPERA", "/srv/bbs/home");
  const ScopedVariable ra("RA", "c:\\ra");
  const ScopedVariable fd("FD", std::nullopt);
  const ScopedVariable im("IM", "D:\\IM\\");
  // Set but empty, unlike FD, which is unset: the record shows both as empty text.
  const ScopedVariable bgfax("BGFAX", "");
  const ScopedVariable task("TASK", "3");
  const RunEnvironment env = ReadRunEnvironment();
  EXPECT_EQ(env.Vespera, "/srv/bbs/home");
  EXPECT_EQ(env.Ra, "c:\\ra");
  EXPECT_EQ(env.Fd, "");
  EXPECT_EQ(env.Im, "D:\\IM\\");
  EXPECT_EQ(env.Bgfax, "");
  EXPECT_EQ(env.Task, "3");
}

}  // namespace
