/*
 * Checks how a run that ends in an exception is turned into an exit code and a report. EndWith
 * throws into a catch (...) as the whole run would, hands the exception to ExitCodeOfFailure and
 * gathers the code and both streams in an Ending. The tests then compare these with the exact text
 * expected, for run-time failures, for foreign exceptions and for planned stops.
 */
#include "generator/run_time_report.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "generator/fatal_error.h"

namespace {

// Code starts at -1, which no test expects, so a callable that returns without throwing fails its
// test instead of passing for exit code 0.
struct Ending {
  int Code = -1;
  std::string Out;
  std::string Err;
};

template <typename Raise>
Ending EndWith(Raise raise) {
  std::ostringstream out;
  std::ostringstream err;
  Console console = PlainConsole(out, err);
  WriteColouredLine(console, 7, "Processing RemoteAccess last callers");
  Ending ending;
  try {
    raise();
  } catch (...) {
    // The exception must be taken here, inside the handler; after it current_exception() is null,
    // which would be reported as a failure of its own.
    ending.Code = ExitCodeOfFailure(console, std::current_exception());
  }
  // The report leaves its last line open, so the console is finished before the streams are
  // copied; the expected texts end in a line feed.
  FinishConsole(console);
  ending.Out = out.str();
  ending.Err = err.str();
  return ending;
}

TEST(RunTimeFailure, IsReportedInTwoLinesAndEndsWith255) {
  RunError failure(3);
  failure.Location = ErrorLocation{0x1A2B, 0x0042};
  const Ending ending = EndWith([&] { throw failure; });
  EXPECT_EQ(ending.Code, 255);
  EXPECT_EQ(ending.Out, "Processing RemoteAccess last callers\n");
  EXPECT_EQ(ending.Err,
            "Runtime Error : 003 at 1A2B:0042\n"
            "Error Description : DOS Error - Path Not Found\n");
}

TEST(RunTimeFailure, AFailureOfAHostFileNamesItInAThirdLine) {
  RunError failure(5, "/srv/bbs/c/RA/TXT/VESPERA.ASC", "Permission denied");
  failure.Location = ErrorLocation{0x05C0, 0x0041};
  const Ending ending = EndWith([&] { throw failure; });
  EXPECT_EQ(ending.Code, 255);
  EXPECT_EQ(ending.Err,
            "Runtime Error : 005 at 05C0:0041\n"
            "Error Description : DOS Error - File Access Denied\n"
            "File : /srv/bbs/c/RA/TXT/VESPERA.ASC (Permission denied)\n");
  // A path longer than a console text is shown whole.
  const std::string deep = "/" + std::string(200, 'd') + "/VESPERA.ASC";
  // The path has 1 + 200 + 12 = 213 characters. The report is compared from its last "File : " on,
  // so the two lines before it play no part.
  const Ending long_path = EndWith([&] { throw RunError(5, deep, "Permission denied"); });
  EXPECT_EQ(long_path.Err.substr(long_path.Err.rfind("File : ")),
            "File : " + deep + " (Permission denied)\n");
  // Without the host's words, the path alone.
  const Ending bare = EndWith([] { throw RunError(100, "/srv/bbs/c/RA/SYS/LASTCALL.BBS", ""); });
  // With an empty reason the blank and the parentheses are left out too.
  EXPECT_EQ(bare.Err.substr(bare.Err.rfind("File : ")), "File : /srv/bbs/c/RA/SYS/LASTCALL.BBS\n");
}

TEST(RunTimeFailure, OtherExceptionsAreRunTimeFailuresToo) {
  const struct {
    const char* Name;
    void (*Raise)();
    const char* Description;
  } cases[] = {
      {"heap", [] { throw std::bad_alloc(); }, "Error Description : Fatal Error - Heap Overflow Error\n"},
      {"range", [] { throw std::out_of_range("x"); },
       "Error Description : Fatal Error - Range Check Error\n"},
      {"other", [] { throw std::runtime_error("x"); }, "Error Description : Fatal Error - 217\n"},
      {"not an exception", [] { throw 42; }, "Error Description : Fatal Error - 217\n"},
  };
  for (const auto& c : cases) {
    const Ending ending = EndWith(c.Raise);
    EXPECT_EQ(ending.Code, RunErrorExitCode) << c.Name;
    // The first line is checked only for its 16-character label. The rest must equal the
    // description line alone, so a "File : " line after it would fail the test.
    const std::size_t lineEnd = ending.Err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << c.Name;
    EXPECT_EQ(ending.Err.substr(0, 16), "Runtime Error : ") << c.Name;
    EXPECT_EQ(ending.Err.substr(lineEnd + 1), c.Description) << c.Name;
  }
}

TEST(RunTimeFailure, APlannedStopPassesWithoutReport) {
  std::ostringstream sink;
  Console quiet = PlainConsole(sink, sink);
  // FatalError writes to a console of its own, so Err can hold only what the handler itself adds.
  const Ending ending = EndWith([&] { FatalError(quiet, RunContext{}, 99); });
  EXPECT_EQ(ending.Code, 99);
  EXPECT_EQ(ending.Err, "");
  // A planned stop may carry code 0; the handler must not turn it into 255 because it came as an
  // exception.
  const Ending help = EndWith([] { throw PlannedStop{0}; });
  EXPECT_EQ(help.Code, 0);
  EXPECT_EQ(help.Err, "");
}

}  // namespace
