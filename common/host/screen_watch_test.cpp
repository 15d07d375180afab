/*
 * Runs a screen watch on a pseudo terminal and compares the bytes that arrive there with those of
 * a painter made afresh. Signals are sent to the whole process, as a resize or a continue would
 * send them, and the test waits on the watch's counter before it reads the output. The second test
 * runs in a child process that SIGTERM is to kill, which shows that the watch's thread leaves that
 * signal alone.
 */
#include "common/host/screen_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/host/terminal_paint.h"
#include "tests/support/terminal_ends.h"

namespace {

using namespace std::chrono_literals;

// A new painter has shown nothing yet, so this is the whole grid and what a full repaint must
// equal.
std::string FirstPaint(const TerminalCaps& caps, const ScreenGrid& grid) {
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string out;
  PaintGrid(painter, grid, out);
  return out;
}

// Waits until the watch has painted `count` times in all.
bool RepaintedTimes(const ScreenWatch& watch, unsigned count) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  // The watch raises its count after painting, so once the count is reached the bytes have been
  // written. The limit of 5 seconds turns a missing repaint into a failure instead of a hang.
  while (watch.Repaints() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  return watch.Repaints() >= count;
}

// With no new set given, pthread_sigmask changes nothing and just reports the calling thread's
// mask.
bool Blocked(int signal) {
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(ScreenWatch, AResizeOrAContinuePaintsTheLastGridAgainAtOnce) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 5, 11, 0x0F, "Processing RemoteAccess last callers");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  TerminalScreen screen(pty.Slave, caps, ScreenMode::InPlace);
  // Without this the checks after the watch's end would prove nothing about the mask being put
  // back.
  ASSERT_FALSE(Blocked(SIGWINCH));
  {
    const ScreenWatch watch(screen);
    EXPECT_TRUE(Blocked(SIGWINCH)) << "held back in the program's thread";
    EXPECT_TRUE(Blocked(SIGCONT));
    ASSERT_TRUE(screen.Show(grid));
    const std::string first = pty.Output();
    EXPECT_EQ(first, FirstPaint(caps, grid));
    // Nobody calls Show again: the watch paints on its own.
    unsigned expected = 0;
    for (const int signal : {SIGWINCH, SIGCONT}) {
      SCOPED_TRACE(signal);
      // Blocked in both threads, the signal stays pending for the process until the watch's
      // sigwait takes it.
      ASSERT_EQ(::kill(::getpid(), signal), 0);
      // Waiting before the next signal matters: a second one of the same kind, sent while the
      // first is pending, would merge with it and the count would fall short.
      ASSERT_TRUE(RepaintedTimes(watch, ++expected));
      EXPECT_EQ(pty.Output(), first) << "all of it again";
    }
    // Made too small, then grown back.
    pty.Resize(60, 20);
    ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
    ASSERT_TRUE(RepaintedTimes(watch, ++expected));
    TerminalPainter lone = MakeTerminalPainter(caps);
    std::string line;
    // At 60 x 20 the 80 x 24 screen does not fit, so the repaint is this line alone.
    PaintLoneLine(lone, 60, 20, TerminalTooSmallText, line);
    EXPECT_EQ(pty.Output(), line);
    EXPECT_FALSE(screen.ShowsGrid());
    pty.Resize(80, 25);
    ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
    ASSERT_TRUE(RepaintedTimes(watch, ++expected));
    EXPECT_EQ(pty.Output(), first);
  }
  EXPECT_FALSE(Blocked(SIGWINCH)) << "the mask as it was after the watch";
  EXPECT_FALSE(Blocked(SIGCONT));
}

TEST(ScreenWatch, TheEndingSignalsStillReachTheProgramsThread) {
  // Were SIGTERM open in the watch's thread, it would end the process during the 100 ms sleep,
  // before the text is written. Unblocking it here delivers it and kills the child; exit code 0
  // would mean that it was lost.
  EXPECT_EXIT(
      {
        PseudoTerminal pty;
        pty.Resize(80, 25);
        TerminalScreen screen(pty.Slave, AnsiTerminalCaps(), ScreenMode::InPlace);
        const ScreenWatch watch(screen);
        // Held back here, the signal waits for this thread; the watch's
        // thread does not take it.
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(100ms);
        const ssize_t written = ::write(STDERR_FILENO, "still here", 10);
        (void)written;
        pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGTERM), "still here");
}

}  // namespace
