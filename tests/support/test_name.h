#pragma once
// The name of the test that is running, for names of scratch directories
// and trees that tell which test left them. A parameterised test's name
// ("Name/Case") has its slashes as underscores, so that it is one file name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

inline std::string TestName() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}
