/*
 * Each test sends real signals to its own process and watches what the thread does with them. One
 * counts calls of a plain paint function and reads the signal mask before, during and after the
 * thread. One compares the bytes a pseudo terminal receives with those of a fresh painter. The
 * last ends a child process by SIGTERM and checks its exit code and error output.
 */
#include "common/host/repaint_thread.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "common/host/program_signals.h"
#include "common/host/terminal.h"
#include "common/host/terminal_paint.h"
#include "tests/support/terminal_ends.h"

namespace {

using namespace std::chrono_literals;

// The painter is made anew on each call, so the result holds the bytes of a full paint, with
// nothing left out as already on the screen.
std::string FirstPaint(const TerminalCaps& caps, const ScreenGrid& grid) {
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string out;
  PaintGrid(painter, grid, out);
  return out;
}

// What the terminal receives within five seconds, once it is `expected`
// (or all of it when it never is).
std::string OutputOnceItIs(const PseudoTerminal& pty, const std::string& expected) {
  // The loop stops on the number of bytes, not on their content: wrong output of the right length
  // comes back at once, and the caller's comparison catches it.
  std::string out;
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (out.size() < expected.size() && std::chrono::steady_clock::now() < end) {
    out += pty.Output();
  }
  return out;
}

bool Blocked(int signal) {
  sigset_t now;
  // With a null new set the call changes nothing and only reads the calling thread's mask; its
  // first argument is then ignored.
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(RepaintThread, EachRepaintSignalHasItPaintAtOnce) {
  std::atomic<int> paints{0};
  ASSERT_FALSE(Blocked(SIGWINCH));
  {
    // The inner block ends the thread before the checks below it, which need the destructor to
    // have run.
    const RepaintThread thread([&paints] { paints.fetch_add(1); });
    EXPECT_TRUE(Blocked(SIGWINCH)) << "held back in the program's thread";
    EXPECT_TRUE(Blocked(SIGCONT));
    EXPECT_FALSE(Blocked(SIGTERM)) << "the ending signals are not";
    int expected = 0;
    // The next signal goes out only when the count has reached 1, then 2, then 3: signals of one
    // number that are pending together merge into one, and a paint would be missed.
    for (const int signal : {SIGWINCH, SIGCONT, SIGWINCH}) {
      SCOPED_TRACE(signal);
      ASSERT_EQ(::kill(::getpid(), signal), 0);
      ++expected;
      const auto end = std::chrono::steady_clock::now() + 5s;
      while (paints.load() < expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
      }
      EXPECT_EQ(paints.load(), expected);
    }
  }
  EXPECT_FALSE(Blocked(SIGWINCH)) << "the mask as it was after the thread";
  EXPECT_FALSE(Blocked(SIGCONT));
  ClearRepaintWake();
}

TEST(RepaintThread, TheScreenIsPaintedAgainAtOnceWithoutAShow) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 5, 11, 0x0F, "Processing RemoteAccess last callers");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  TerminalScreen screen(pty.Slave, caps, ScreenMode::InPlace);
  screen.RepaintAtOnce();
  ASSERT_TRUE(screen.Show(grid));
  const std::string first = pty.Output();
  EXPECT_EQ(first, FirstPaint(caps, grid));
  // Nobody calls Show again: the holder's thread paints on its own.
  for (const int signal : {SIGWINCH, SIGCONT}) {
    SCOPED_TRACE(signal);
    ASSERT_EQ(::kill(::getpid(), signal), 0);
    EXPECT_EQ(OutputOnceItIs(pty, first), first) << "all of it again";
  }
  // Made too small, then grown back.
  pty.Resize(60, 20);
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  TerminalPainter lone = MakeTerminalPainter(caps);
  std::string line;
  PaintLoneLine(lone, 60, 20, TerminalTooSmallText, line);
  EXPECT_EQ(OutputOnceItIs(pty, line), line);
  EXPECT_FALSE(screen.ShowsGrid());
  pty.Resize(80, 25);
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  EXPECT_EQ(OutputOnceItIs(pty, first), first);
}

// The thread takes the repaint signals alone: an ending signal goes to the
// program's thread, also while that thread holds it back for a moment.
TEST(RepaintThread, TheEndingSignalsStillReachTheProgramsThread) {
  // SIGTERM is sent while held back, so it stays pending through the sleep and the text still gets
  // written. Leaving the inner block lets it in before _Exit(0) is reached, so the child ends with
  // 143 (128 + 15) and not 0.
  EXPECT_EXIT(
      {
        EndProgramOnSignals();
        const RepaintThread thread([] {});
        {
          const SignalsHeld held;
          ::kill(::getpid(), SIGTERM);
          std::this_thread::sleep_for(100ms);
          const ssize_t written = ::write(STDERR_FILENO, "still here", 10);
          (void)written;
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM), "still here");
}

}  // namespace
