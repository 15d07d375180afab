#include "utility/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UtilityRequestOf, FirstOfHelpAndVersionWinsOtherArgumentsAreIgnored) {
  const struct {
    std::vector<std::string> Arguments;
    UtilityRequest Expected;
  } cases[] = {
      {{}, UtilityRequest::Edit},
      {{"-?", "/HELP", "-h", "--SYSOP", "--Help", "--VERSION", ""}, UtilityRequest::Edit},
      {{"--help"}, UtilityRequest::Help},
      {{"--version"}, UtilityRequest::Version},
      {{"anything", "--version", "--help"}, UtilityRequest::Version},
      {{"--help", "--version"}, UtilityRequest::Help},
      {{"--helpx", "--version="}, UtilityRequest::Edit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UtilityRequestOf(c.Arguments), c.Expected)
        << ::testing::PrintToString(c.Arguments);
  }
}

}  // namespace
