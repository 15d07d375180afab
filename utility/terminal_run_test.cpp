#include "utility/terminal_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "common/host/terminal_caps.h"
#include "common/host/terminal_paint.h"
#include "common/host/terminal_steps.h"
#include "common/run_error.h"
#include "common/screen_text.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/shown_state.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal_ends.h"
#include "utility/program.h"

namespace {

namespace fs = std::filesystem;

// The farewell as the terminal keeps it (GridTextBytes,
// common/host/terminal_paint.h): its two texts on row 2, the cursor below.
TEST(Farewell, PlainTextAtItsPlaces) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid screen;
  VideoSetup(screen);
  screen.Cells.fill(ScreenCell{'#', 0x1F});
  ShowExitText(screen);
  const std::string expected = caps.Reset + caps.Clear + caps.CursorTo[80] +
                               "Thank you for using Vespera v0.29 Program Configuration Utility" +
                               caps.CursorTo[240] + caps.ShowCursor;
  EXPECT_EQ(GridTextBytes(caps, screen), expected);
}

TEST(RunUtilityOnTerminal, WithoutATerminalSaysSoAndEndsWith2) {
  std::ostringstream errors;
  EXPECT_EQ(RunUtilityOnTerminal(-1, -1, errors), 2);
  EXPECT_NE(errors.str().find("needs a terminal"), std::string::npos) << errors.str();
  EXPECT_EQ(errors.str().back(), '\n');
}

// A run-time failure elsewhere than in a save still ends the run with 255,
// and the report's lines stay on the errors after the terminal is given
// back: here the keyboard ends (the terminal hangs up) while the menus run.
TEST(RunUtilityOnTerminal, AFailureElsewhereEndsWith255AndItsReportStaysOnTheErrors) {
  ScopedVariable term("TERM", "xterm-256color");
  TempTree home("vescfg_hangup");
  ScopedVariable vespera("VESPERA", home.Root.string());
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  Pipe report;
  const pid_t child = ::fork();
  if (child == 0) {
    // A session of its own, without a controlling terminal: the hang-up
    // ends the keyboard's input and sends no signal.
    ::setsid();
    ::close(pty.Master);
    std::ostringstream errors;
    const int code = RunUtilityOnTerminal(pty.Slave, pty.Slave, errors);
    const std::string text = errors.str();
    const ssize_t ignored = ::write(report.Write, text.data(), text.size());
    (void)ignored;
    ::_exit(code);
  }
  std::string out;
  for (int round = 0; round < 400 && out.find("ave current configuration settings and exit") ==
                                        std::string::npos;
       ++round) {
    out += pty.Output();
  }
  ASSERT_NE(out.find("ave current configuration settings and exit"), std::string::npos) << out;
  ::close(pty.Master);
  pty.Master = -1;
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 255);
  report.CloseWrite();
  const std::string errors = report.ReadAll();
  const RunErrorLines lines = RunErrorReportLines(DosError::ReadPastEnd, ErrorLocation{});
  EXPECT_EQ(errors.rfind("Runtime Error : 100 at ", 0), 0u) << errors;
  EXPECT_NE(errors.find("\n" + lines.Description + "\n"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(home.Root / "VESPERA.CTL"));
}

// In the child of the next test: how many marks are still to pass before
// SIGTSTP is raised, and where the hook tells that it has raised it.
volatile std::sig_atomic_t MarksToGo = 0;
int RaisedFd = -1;

void SuspendAtTheChosenMark() {
  if (MarksToGo <= 0) return;
  MarksToGo = MarksToGo - 1;
  if (MarksToGo != 0) return;
  const ssize_t ignored = ::write(RaisedFd, "!", 1);
  (void)ignored;
  ::raise(SIGTSTP);
}

// A suspend (SIGTSTP) at each step in turn of the start and the end of a
// run (Esc in the bar): the program is either not stopped at all, or
// stopped with the terminal wholly given back (its own screen, the cursor
// shown, its mode), never with half of it.
TEST(RunUtilityOnTerminal, ASuspendAtAnyStepFindsTheTerminalHeldOrWhollyGivenBack) {
  ScopedVariable term("TERM", "xterm-256color");
  ScopedVariable colours("COLORTERM", std::nullopt);
  TempTree home("vescfg_suspend");
  ScopedVariable vespera("VESPERA", home.Root.string());
  const std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment();
  ASSERT_TRUE(caps.has_value());
  int stops = 0;
  int mark = 1;
  for (;; ++mark) {
    SCOPED_TRACE("SIGTSTP at mark " + std::to_string(mark));
    ASSERT_LE(mark, 64) << "the marks never run out";
    PseudoTerminal pty;
    ASSERT_GE(pty.Slave, 0);
    pty.Resize(80, 25);
    const struct termios before = pty.Mode();
    Pipe raised;
    RaisedFd = raised.Write;
    const pid_t child = ::fork();
    if (child == 0) {
      // A group of its own, so that a stop is not discarded as one of an
      // orphaned group would be.
      ::setpgid(0, 0);
      MarksToGo = mark;
      SetTerminalStepHook(SuspendAtTheChosenMark);
      std::ostringstream errors;
      ::_exit(RunUtilityOnTerminal(pty.Slave, pty.Slave, errors));
    }
    std::string out;
    bool escSent = false;
    int status = 0;
    for (int round = 0; round < 1000; ++round) {
      for (KeyByte b = ReadKeyByte(pty.Master, 5); b.Status == KeyByteStatus::Byte;
           b = ReadKeyByte(pty.Master, 5)) {
        out.push_back(static_cast<char>(b.Value));
      }
      const pid_t waited = ::waitpid(child, &status, WNOHANG | WUNTRACED);
      if (waited == child && WIFSTOPPED(status)) {
        ++stops;
        const ShownState shown = ShownAfter(out + pty.Output(), *caps);
        EXPECT_FALSE(shown.Alternate) << "stopped in the alternate screen";
        EXPECT_TRUE(shown.CursorShown) << "stopped with the cursor hidden";
        EXPECT_TRUE(SameMode(pty.Mode(), before)) << "stopped with the terminal raw";
        ::kill(child, SIGCONT);
        continue;
      }
      if (waited == child) break;
      // Once the menus are up (the help line is there; its capital has a
      // colour of its own), Esc in the bar ends the run.
      if (!escSent && out.find("ave current configuration settings and exit") !=
                          std::string::npos) {
        ASSERT_EQ(::write(pty.Master, "\x1b", 1), 1);
        escSent = true;
      }
    }
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the run did not end; output:\n" << out;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed or was killed, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const ShownState after = ShownAfter(out + pty.Output(), *caps);
    EXPECT_FALSE(after.Alternate);
    EXPECT_TRUE(after.CursorShown);
    EXPECT_TRUE(SameMode(pty.Mode(), before));
    raised.CloseWrite();
    if (raised.ReadAll() != "!") break;
  }
  EXPECT_GE(mark, 4) << "marks passed while the terminal is taken and given back";
  EXPECT_GE(stops, 1) << "once the terminal is given back, a suspend stops the program";
}

}  // namespace
