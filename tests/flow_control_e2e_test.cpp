// The built vescfg ends at once, whatever keys run on past its last one: a
// Ctrl+S (XOFF) that reaches the terminal once its mode is back would stop
// the terminal's output, and any write after it would wait for a Ctrl+Q.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/temp_tree.h"
#include "tests/support/terminal_child.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Farewell = "Thank you for using Vespera v0.29 Program Configuration Utility";

// Enter on Exit Without Save, and Ctrl+S bytes right behind it and on, as
// fast as the terminal takes them, until the program has ended: those that
// reach the terminal while the program has it raw are plain keys, the
// others come as soon as its mode is back.
TEST(FlowControl, VescfgEndsWithinASecondWhenCtrlSFollowsItsLastKey) {
  constexpr int Runs = 50;
  TempTree scratch("flow_control_vescfg");
  const fs::path home = scratch.Root / "home";
  fs::create_directories(home);
  ChildRun run;
  run.WorkDir = scratch.Root;
  run.Env["VESPERA"] = home.string();
  int endedInTime = 0;
  for (int attempt = 1; attempt <= Runs; ++attempt) {
    SCOPED_TRACE("run " + std::to_string(attempt));
    TerminalChild vescfg(VESCFG_BIN, run, "xterm-256color");
    ASSERT_TRUE(vescfg.ReadUntilShown("ave current configuration settings and exit"))
        << vescfg.Output();
    vescfg.Type("\x1b[B\x1b[B");  // down to Exit Without Save
    vescfg.ReadUntilQuiet(100);
    const int master = vescfg.Pty.Master;
    const int flags = ::fcntl(master, F_GETFL);
    ASSERT_EQ(::fcntl(master, F_SETFL, flags | O_NONBLOCK), 0);
    const std::string stops(64, '\x13');
    const auto start = std::chrono::steady_clock::now();
    vescfg.Type("\r" + stops);
    ChildEnd end;
    while (!end.Ended && std::chrono::steady_clock::now() - start < 1s) {
      const ssize_t sent =
          ::write(master, stops.data(), stops.size());  // a full terminal takes none
      (void)sent;
      end = vescfg.WaitForEnd(0ms);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(::fcntl(master, F_SETFL, flags), 0);
    EXPECT_EQ(Described(end), "exit 0");
    if (end.Ended && took < 1s) ++endedInTime;
    EXPECT_NE(vescfg.Output().find(Farewell), std::string::npos) << "the farewell on view";
    EXPECT_TRUE(vescfg.ModeAsBefore());
    EXPECT_FALSE(fs::exists(home / "VESPERA.CTL"));
  }
  EXPECT_EQ(endedInTime, Runs) << "runs that ended within a second";
}

}  // namespace
