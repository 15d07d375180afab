#pragma once
// The name of the test that is running, for names of scratch directories
// and trees that tell which test left them.
#include <gtest/gtest.h>

#include <string>

inline std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}
