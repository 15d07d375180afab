#include "common/version.h"

#include <gtest/gtest.h>

#include "common/version_line.h"

namespace {

// The one text of the version that the screens, the bulletins, the control
// file and --version show.
TEST(ProgramVersionText, IsTheVersionAsShown) {
  EXPECT_EQ(ProgramVersionText(), "v0.29");
  EXPECT_EQ(VersionLine("vescfg"), "vescfg v0.29");
}

}  // namespace
