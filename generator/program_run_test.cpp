#include "generator/program_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/run_error.h"
#include "generator/usage_text.h"

namespace {

// --version is the one line on the progress stream, whatever stands after
// it; --help is the usage, -? the help screen.
TEST(Run, VersionAndHelpEndTheRunWithZero) {
  std::ostringstream progress;
  std::ostringstream errors;
  EXPECT_EQ(RunGenerator({"-NOASCII", "--Version", "-?"}, progress, errors), 0);
  EXPECT_EQ(progress.str(), "vespera v0.29\n");
  EXPECT_EQ(errors.str(), "");

  std::ostringstream dosHelp;
  std::ostringstream longHelp;
  std::ostringstream noErrors;
  EXPECT_EQ(RunGenerator({"-?"}, dosHelp, noErrors), 0);
  EXPECT_EQ(RunGenerator({"--dry-run", "--help", "-?"}, longHelp, noErrors), 0);
  EXPECT_NE(dosHelp.str(), "");
  EXPECT_EQ(longHelp.str(), UsageText());
  EXPECT_EQ(noErrors.str(), "");
}

TEST(Run, VersionThatCannotBeWrittenIsAFailure) {
  std::ostringstream progress;
  std::ostringstream errors;
  progress.setstate(std::ios::badbit);
  EXPECT_EQ(RunGenerator({"--version"}, progress, errors), RunErrorExitCode);
}

}  // namespace
