#include "common/host/terminal_steps.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "common/host/keys.h"
#include "common/host/program_signals.h"
#include "common/host/terminal.h"
#include "common/host/terminal_caps.h"
#include "common/screen_grid.h"
#include "tests/support/shown_state.h"
#include "tests/support/terminal_ends.h"

namespace {

// In the child: how many marks are still to pass before SIGINT is raised,
// and where the hook tells that it has raised it.
volatile std::sig_atomic_t MarksToGo = 0;
int RaisedFd = -1;

void RaiseAtTheChosenMark() {
  if (MarksToGo <= 0) return;
  MarksToGo = MarksToGo - 1;
  if (MarksToGo != 0) return;
  const char raised = '!';
  const ssize_t ignored = ::write(RaisedFd, &raised, 1);
  (void)ignored;
  ::raise(SIGINT);
}

// How the child ends once it has shown its screen with the keyboard raw.
enum class Way { HoldersEnd, Exit, Signal };

constexpr int ExitCode = 3;

// Kept reachable, so the leak checker leaves the holders alone when the
// child ends without destroying them.
TerminalScreen* ChildScreen = nullptr;
RawKeyboard* ChildKeyboard = nullptr;

// Runs the child that raises SIGINT at mark number `mark`; its wait status.
int RunChild(int slave, const TerminalCaps& caps, Way way, int mark) {
  const pid_t child = ::fork();
  if (child == 0) {
    EndProgramOnSignals();
    MarksToGo = mark;
    SetTerminalStepHook(RaiseAtTheChosenMark);
    ChildScreen = new TerminalScreen(slave, caps, ScreenMode::Alternate);
    ChildKeyboard = new RawKeyboard(slave);
    if (!ChildKeyboard->Raw()) ::_exit(90);
    ScreenGrid grid;
    VideoSetup(grid);
    SetCursorVisible(grid, false);
    ChildScreen->Show(grid);
    switch (way) {
      case Way::HoldersEnd:
        delete ChildKeyboard;
        delete ChildScreen;
        ::_exit(0);
      case Way::Exit:
        std::exit(ExitCode);
      case Way::Signal:
        ::raise(SIGTERM);
        break;
    }
    ::_exit(91);  // not reached: the signal ends the child
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(TerminalSteps, TheTerminalIsGivenBackOnceWhateverStepASignalMeets) {
  const TerminalCaps caps = AnsiTerminalCaps();
  const struct {
    const char* Name;
    Way How;
    int Code;  // the exit code when no signal came in between
  } ways[] = {
      {"the holders' ends", Way::HoldersEnd, 0},
      {"exit() while they live", Way::Exit, ExitCode},
      {"SIGTERM while they live", Way::Signal, 128 + SIGTERM},
  };
  for (const auto& way : ways) {
    int mark = 1;
    for (;; ++mark) {
      SCOPED_TRACE(std::string(way.Name) + ", SIGINT at mark " + std::to_string(mark));
      ASSERT_LE(mark, 64) << "the marks never run out";
      PseudoTerminal pty;
      ASSERT_GE(pty.Slave, 0);
      Pipe raised;
      RaisedFd = raised.Write;
      const struct termios before = pty.Mode();
      const int status = RunChild(pty.Slave, caps, way.How, mark);
      raised.CloseWrite();
      const bool signalled = raised.ReadAll() == "!";

      ASSERT_TRUE(WIFEXITED(status)) << "the child crashed or was killed, status " << status;
      const int code = WEXITSTATUS(status);
      if (signalled) {
        // SIGINT takes its course; SIGTERM, when it was first, keeps it.
        EXPECT_TRUE(code == 128 + SIGINT || code == way.Code) << code;
      } else {
        EXPECT_EQ(code, way.Code);
      }
      const ShownState state = ShownAfter(pty.Output(), caps);
      EXPECT_FALSE(state.Alternate) << "the alternate screen is still on";
      EXPECT_TRUE(state.CursorShown) << "the cursor is still hidden";
      EXPECT_EQ(state.Left, state.Entered) << "the alternate screen left once for each entry";
      EXPECT_LE(state.Entered, 1);
      EXPECT_TRUE(SameMode(pty.Mode(), before)) << "the keyboard's mode is not back";
      if (!signalled) break;
    }
    // The child passes marks while it takes the terminal and while it gives
    // it back.
    EXPECT_GE(mark, 4) << way.Name;
  }
}

}  // namespace
