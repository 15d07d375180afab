#include "utility/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/host/control_dir.h"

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

// The usage names the directory in which the file is looked for without
// VESPERA, whether VESPERA is set or not.
TEST(UtilityUsage, NamesTheDirectoryOfTheControlFileWithoutVespera) {
  setenv("VESPERA", "/srv/elsewhere", 1);
  const std::string withVespera = UtilityUsage();
  unsetenv("VESPERA");
  const std::string usage = UtilityUsage();
  EXPECT_EQ(usage, withVespera);
  EXPECT_NE(usage.find("without it in " + DefaultControlDirectory() + "\n"), std::string::npos)
      << usage;
  EXPECT_EQ(usage.find("/srv/elsewhere"), std::string::npos);
  EXPECT_NE(usage.find("vespera.ctl(5)"), std::string::npos) << usage;
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
