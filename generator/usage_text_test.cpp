/*
 * Checks the text of --help for completeness and shape, without fixing its wording. One test looks
 * for a list of words and for the options found in the help screen's own lines, another for the
 * directory of the control file, and the last for line width and line ends. The environment
 * variable VESPERA is set or removed for the tests that depend on it.
 */
#include "generator/usage_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/host/control_dir.h"
#include "generator/help_screen.h"
#include "tests/support/scoped_variable.h"

namespace {

TEST(UsageText, NamesEverySwitchOptionVariableAndThePages) {
  const std::string usage = UsageText();
  const char* const words[] = {
      "-SYSOP", "-HIDDEN", "-HANDLES", "-NOASCII", "-NOANSI", "-NOAVATAR", "-? -HELP",
      "--check", "--help", "--version",
      "VESPERA ", "RA ", "FD, IM", "BGFAX ", "TASK ", "VESPERA_DRIVE_X",
      "VESPERA.CTL", "CONFIG.RA", "LASTCALL.BBS", "SETUP.FD", "FAXIN.LOG",
      "see vespera(1) and vespera.ctl(5)",
  };
  // The blank after a name is part of the search: "VESPERA " is not satisfied by "VESPERA.CTL" or
  // "VESPERA_DRIVE_X".
  for (const char* word : words) {
    EXPECT_NE(usage.find(word), std::string::npos) << word << " is not in the usage";
  }
  // Every switch of the help screen is in it.
  for (const std::string& line : HelpLines()) {
    const std::size_t dash = line.find_first_not_of(' ');
    if (dash == std::string::npos || line[dash] != '-') continue;
    // Takes the text from the dash to the next blank: with the dash at 2 and the blank at 8, six
    // characters, as in "-SYSOP". Without a blank after it the rest of the line is taken.
    const std::string option = line.substr(dash, line.find(' ', dash) - dash);
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(UsageText, NamesTheDirectoryOfTheControlFileWithoutVespera) {
  // The usage tells where the control file is looked for without VESPERA, so a value set here must
  // not show in it.
  const ScopedVariable vespera("VESPERA", "/srv/elsewhere");
  const std::string usage = UsageText();
  EXPECT_NE(usage.find("\n                   " + DefaultControlDirectory() + "\n"),
            std::string::npos)
      << usage;
  EXPECT_EQ(usage.find("/srv/elsewhere"), std::string::npos);
}

TEST(UsageText, LinesFitTheTerminalAndEndInALineFeed) {
  const ScopedVariable vespera("VESPERA", std::nullopt);
  const std::string usage = UsageText();
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    // This directory comes from the host and may be of any length, so its line is not measured.
    if (line.find(DefaultControlDirectory()) != std::string::npos) continue;
    EXPECT_LE(line.size(), 79u) << line;
    // A tab counts as one character in size() but can fill several columns, which would make the
    // width check above meaningless.
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

}  // namespace
