/*
 * Checks which request a list of arguments gives and what the usage text says, the first with a
 * table, the second by comparing two calls around a change of the environment.
 */
#include "utility/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/host/control_dir.h"

namespace {

TEST(UtilityRequestOf, FirstOfHelpAndVersionWinsOtherArgumentsAreIgnored) {
  // The match is exact, so "--Help", "-h" and "--helpx" all end in Edit. The two rows holding both
  // options differ only in their order, which alone decides the result.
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

// The usage, word for word; it names the directory in which the file is
// looked for without VESPERA, whether VESPERA is set or not.
TEST(UtilityUsage, NamesTheDirectoryOfTheControlFileWithoutVespera) {
  // The final 1 makes setenv replace a value inherited from the shell; without it the test would
  // depend on where it runs.
  setenv("VESPERA", "/srv/elsewhere", 1);
  const std::string withVespera = UtilityUsage();
  unsetenv("VESPERA");
  EXPECT_EQ(UtilityUsage(), withVespera);
  EXPECT_EQ(UtilityUsage(),
            "usage: vescfg\n"
            "Edits VESPERA.CTL, the control file of vespera, in menus on a terminal\n"
            "of at least 80 x 24. The file is in the directory named by VESPERA;\n"
            "without it in " +
                DefaultControlDirectory() +
                "\n"
                "  --help     show this text\n"
                "  --version  show the version\n"
                "See vescfg(1) and vespera.ctl(5).\n");
}

}  // namespace
