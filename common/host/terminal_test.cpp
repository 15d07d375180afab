/*
 * Checks which terminals count as full-screen ones, and which bytes a TerminalScreen sends while
 * it shows grids and when it ends. The expected output is built from the capability strings and
 * from a second painter given the same grid, so whole paints can be compared byte for byte. Pipes
 * serve where the size plays no part, pseudo terminals where a size or stopped output matters.
 * Endings that finish the program run in a forked child, and the parent judges them by its wait
 * status and the bytes it left behind.
 */
#include "common/host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_variable.h"
#include "tests/support/terminal_ends.h"

namespace {

// The sizes are compared first because the subtraction is unsigned: with a text of 2 bytes and an
// end of 3 it would wrap round to a huge position, and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FullScreenTerminal, NeedsATerminalOfAtLeast80By25) {
  ScopedVariable term("TERM", "xterm-256color");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  struct Case {
    int Columns, Rows;
    bool Fit;
  };
  // 79 x 25 and 80 x 24 each miss one limit by one; 200 x 10 shows that spare width does not make
  // up for missing rows.
  const Case cases[] = {{80, 25, true},  {132, 50, true}, {79, 25, false},
                        {80, 24, false}, {200, 10, false}};
  for (const Case& c : cases) {
    pty.Resize(c.Columns, c.Rows);
    const auto size = TerminalSizeOf(pty.Slave);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->Columns, c.Columns);
    EXPECT_EQ(size->Rows, c.Rows);
    EXPECT_EQ(IsFullScreenTerminal(pty.Slave), c.Fit)
        << c.Columns << " x " << c.Rows;
  }

  // The loop left the terminal at 200 x 10. Back at 80 x 25, a size accepted above, only the TERM
  // value can be the cause of the refusal.
  pty.Resize(80, 25);
  ScopedVariable dumb("TERM", "dumb");
  EXPECT_FALSE(IsFullScreenTerminal(pty.Slave));
}

TEST(FullScreenTerminal, SizeFromTheEnvironmentWhenTheTerminalHasNone) {
  ScopedVariable term("TERM", "xterm-256color");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  // A terminal whose size was never set reports 0 x 0, so the size has to come from COLUMNS and
  // LINES.
  pty.Resize(0, 0);
  {
    ScopedVariable columns("COLUMNS", "100");
    ScopedVariable lines("LINES", "30");
    const auto size = TerminalSizeOf(pty.Slave);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->Columns, 100);
    EXPECT_EQ(size->Rows, 30);
    EXPECT_TRUE(IsFullScreenTerminal(pty.Slave));
  }
  // Neither variable gives a number now, and the terminal itself still says 0 x 0, so no usable
  // size is left.
  ScopedVariable columns("COLUMNS", std::nullopt);
  ScopedVariable lines("LINES", "junk");
  EXPECT_FALSE(IsFullScreenTerminal(pty.Slave));
}

TEST(FullScreenTerminal, PipesAndFilesAreNone) {
  Pipe pipe;
  EXPECT_FALSE(TerminalSizeOf(pipe.Write).has_value());
  EXPECT_FALSE(IsFullScreenTerminal(pipe.Write));
  // A character device that is not a terminal: being a device is not enough to pass.
  const int null = ::open("/dev/null", O_WRONLY);
  EXPECT_FALSE(IsFullScreenTerminal(null));
  ::close(null);
}

TEST(TerminalScreen, AlternateScreenIsEnteredPaintedAndLeft) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 1, 1, 0x1F, "Menu");

  // A painter of its own works out the expected bytes, so the test holds whatever capability
  // strings are in use.
  TerminalPainter expected = MakeTerminalPainter(caps);
  std::string paint;
  PaintGrid(expected, grid, paint);

  Pipe pipe;
  {
    TerminalScreen screen(pipe.Write, caps, ScreenMode::Alternate);
    EXPECT_TRUE(screen.Show(grid));
    EXPECT_TRUE(screen.Show(grid));  // nothing new
  }
  pipe.CloseWrite();
  // The paint stands here once although Show ran twice, so the second call sent nothing. The
  // alternate screen is left last, after the attributes and the cursor have been put right on it.
  EXPECT_EQ(pipe.ReadAll(), caps.EnterAlternate + paint + caps.Reset +
                                caps.CursorDefault + caps.ShowCursor +
                                caps.LeaveAlternate);
}

TEST(TerminalScreen, InPlaceScreenStaysWithTheCursorWhereTheGridHasIt) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  // The grid hides its cursor, yet the end must show it: giving the terminal back does not follow
  // the grid's visibility, only its cursor place.
  SetCursorVisible(grid, false);
  PlaceCursor(grid, 1, 23);

  Pipe pipe;
  {
    TerminalScreen screen(pipe.Write, caps, ScreenMode::InPlace);
    screen.Show(grid);
    screen.Redraw();
    screen.Show(grid);
  }
  pipe.CloseWrite();
  const std::string out = pipe.ReadAll();
  EXPECT_EQ(out.find(caps.EnterAlternate), std::string::npos);
  // In place there is no old screen to return to, so the cursor is moved to the grid's cell before
  // it is shown.
  EXPECT_TRUE(EndsWith(out, caps.Reset + caps.CursorDefault +
                                caps.CursorTo[CellIndex(1, 23)] +
                                caps.ShowCursor));
  // Redrawn: the screen was cleared twice.
  const auto first = out.find(caps.Clear);
  // This has to stop the test: with npos, first + 1 would be 0, the search below would start at
  // the beginning, and a single clear could pass for the second.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find(caps.Clear, first + 1), std::string::npos);
}

TEST(TerminalScreen, AfterAContinueOrAResizeEverythingIsPaintedAgain) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 1, 1, 0x1F, "Menu");
  TerminalPainter expected = MakeTerminalPainter(caps);
  std::string paint;
  PaintGrid(expected, grid, paint);

  Pipe pipe;
  {
    TerminalScreen screen(pipe.Write, caps, ScreenMode::Alternate);
    EXPECT_TRUE(screen.Show(grid));
    EXPECT_EQ(pipe.Drain(), caps.EnterAlternate + paint);
    // raise() returns only after the handler has run, so the Show that follows already knows of
    // the signal. The alternate screen is entered again too, not just repainted.
    for (const int signal : {SIGCONT, SIGWINCH}) {
      SCOPED_TRACE(signal);
      EXPECT_TRUE(screen.Show(grid));
      EXPECT_EQ(pipe.Drain(), "") << "nothing new";
      ::raise(signal);
      EXPECT_TRUE(screen.Show(grid));
      EXPECT_EQ(pipe.Drain(), caps.EnterAlternate + paint) << "all of it again";
    }
  }
}

// The bytes a painter of a terminal with that many rows sends for the
// grid's first paint.
std::string FirstPaint(const TerminalCaps& caps, const ScreenGrid& grid, int rows) {
  // Rows is set by hand since this painter has no terminal to ask. With 24 the grid's row 25 is
  // left out of the paint.
  TerminalPainter painter = MakeTerminalPainter(caps);
  painter.Rows = rows;
  std::string out;
  PaintGrid(painter, grid, out);
  return out;
}

// The bytes of the line shown in place of the grid on a terminal that is too small, from a painter
// that has painted nothing before.
std::string LonePaint(const TerminalCaps& caps, int columns, int rows) {
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string out;
  PaintLoneLine(painter, columns, rows, TerminalTooSmallText, out);
  return out;
}

// The grid is shown from 80 x 24 up, one row less than IsFullScreenTerminal asks for. Below that
// in either direction the line takes its place.
TEST(TerminalScreen, ShowsTheRowsTheTerminalHasRoomForOrTheLineThatItIsTooSmall) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 1, 1, 0x1F, "Menu");
  struct Case {
    int Columns, Rows;
    bool Grid;
    std::string Paint;
  };
  // These paints are made before the loop, from the grid with "Menu" alone on it, so each round
  // must leave the grid as it found it. At 120 x 40 the paint is the same as at 80 x 25: spare
  // room changes nothing.
  const std::vector<Case> cases = {
      {80, 25, true, FirstPaint(caps, grid, 25)},
      {120, 40, true, FirstPaint(caps, grid, 25)},
      {80, 24, true, FirstPaint(caps, grid, 24)},
      {79, 24, false, LonePaint(caps, 79, 24)},
      {80, 23, false, LonePaint(caps, 80, 23)},
      {60, 20, false, LonePaint(caps, 60, 20)},
  };
  EXPECT_EQ(TerminalTooSmallText, "Make the terminal at least 80 x 24");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Rows));
    EXPECT_EQ(ShowsTheGrid(TerminalSize{c.Columns, c.Rows}), c.Grid);
    PseudoTerminal pty;
    ASSERT_GE(pty.Slave, 0);
    pty.Resize(c.Columns, c.Rows);
    TerminalScreen screen(pty.Slave, caps, ScreenMode::InPlace);
    EXPECT_EQ(screen.ShowsGrid(), c.Grid);
    ASSERT_TRUE(screen.Show(grid));
    EXPECT_EQ(pty.Output(), c.Paint);
    // Shown once: nothing more while nothing changes.
    WriteAt(grid, 1, 2, 0x1F, "x");
    // The new "x" must be sent where the grid is on view. Where the line stands, a changed grid
    // must send nothing.
    ASSERT_TRUE(screen.Show(grid));
    const std::string more = pty.Output();
    EXPECT_EQ(more.empty(), !c.Grid) << more;
    // Takes the "x" away again, so that the grid matches the paints made before the loop when the
    // next case compares them.
    WriteAt(grid, 1, 2, 0x07, " ");
  }
}

TEST(TerminalScreen, GrownBackItShowsTheGridWholeWhereItWas) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 3, 7, 0x4E, "where it was");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  {
    TerminalScreen screen(pty.Slave, caps, ScreenMode::Alternate);
    ASSERT_TRUE(screen.Show(grid));
    EXPECT_EQ(pty.Output(), caps.EnterAlternate + FirstPaint(caps, grid, 25));
    // Made smaller: the line; the size comes with the repaint signal.
    pty.Resize(60, 20);
    ::raise(SIGWINCH);
    ASSERT_TRUE(screen.Show(grid));
    EXPECT_FALSE(screen.ShowsGrid());
    EXPECT_EQ(pty.Output(), caps.EnterAlternate + LonePaint(caps, 60, 20));
    // Grown back: all of it again.
    pty.Resize(80, 24);
    ::raise(SIGWINCH);
    ASSERT_TRUE(screen.Show(grid));
    EXPECT_TRUE(screen.ShowsGrid());
    EXPECT_EQ(pty.Output(), caps.EnterAlternate + FirstPaint(caps, grid, 24));
    // Redraw takes the size too, without a signal.
    pty.Resize(80, 25);
    screen.Redraw();
    ASSERT_TRUE(screen.Show(grid));
    // Unlike after a signal, the alternate screen is not entered again here: Redraw brings a full
    // paint only.
    EXPECT_EQ(pty.Output(), FirstPaint(caps, grid, 25));
  }
}

TEST(TerminalScreen, RepaintShownPaintsTheLastGridAgainAtOnce) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  WriteAt(grid, 3, 7, 0x4E, "shown");
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  TerminalScreen screen(pty.Slave, caps, ScreenMode::InPlace);
  // With no grid shown yet the call counts as a success and sends nothing, as the empty output
  // below confirms.
  EXPECT_TRUE(screen.RepaintShown()) << "nothing shown yet, nothing to paint";
  EXPECT_EQ(pty.Output(), "");
  ASSERT_TRUE(screen.Show(grid));
  const std::string first = pty.Output();
  EXPECT_EQ(first, FirstPaint(caps, grid, 25));
  // Drawn on since, but not shown: the grid of the last Show comes back.
  WriteAt(grid, 3, 7, 0x4E, "other");
  // No signal is raised after this resize, so RepaintShown has to look up the size itself. At 70
  // columns it must send the line, not the grid.
  pty.Resize(70, 25);
  EXPECT_TRUE(screen.RepaintShown());
  EXPECT_EQ(pty.Output(), LonePaint(caps, 70, 25));
  pty.Resize(80, 25);
  EXPECT_TRUE(screen.RepaintShown());
  // Equal to the first paint, so "other", written to the grid after the last Show, is not in it:
  // the screen works from what it was last shown.
  EXPECT_EQ(pty.Output(), first);
}

TEST(TerminalScreen, WriteFailureIsReported) {
  Pipe pipe;
  ::close(pipe.Read);
  // The number is closed already; -1 keeps it from being closed again later, when it may belong to
  // another file.
  pipe.Read = -1;
  ::signal(SIGPIPE, SIG_IGN);
  {
    // With the reading end closed and SIGPIPE ignored, a write fails with EPIPE instead of killing
    // the test. The inner scope matters: the holder writes at its end as well, and that must
    // happen before SIGPIPE gets its default action back.
    TerminalScreen screen(pipe.Write, AnsiTerminalCaps(), ScreenMode::InPlace);
    ScreenGrid grid;
    VideoSetup(grid);
    EXPECT_FALSE(screen.Show(grid));
  }
  ::signal(SIGPIPE, SIG_DFL);
}

// In a child process: shows a screen on the pipe, then ends as told.
enum class Ending { Signal, Exit, IgnoredHangup };

// Kept reachable, so the leak checker leaves the child's holder alone when
// the child ends without destroying it.
TerminalScreen* ChildScreen = nullptr;

// Returns the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS. The child leaves
// through an exit on each path, so it never goes on to run the parent's tests.
int RunChild(int fd, Ending ending) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Set before the holder is made, as for a program that was started with hangups ignored
    // already.
    if (ending == Ending::IgnoredHangup) ::signal(SIGHUP, SIG_IGN);
    ChildScreen =
        new TerminalScreen(fd, AnsiTerminalCaps(), ScreenMode::Alternate);
    TerminalScreen* screen = ChildScreen;
    ScreenGrid grid;
    VideoSetup(grid);
    // With the cursor hidden, the give-back has something to undo.
    SetCursorVisible(grid, false);
    screen->Show(grid);
    switch (ending) {
      case Ending::Signal:
        ::raise(SIGTERM);
        break;
      case Ending::Exit:
        // exit() does not destroy objects made with new, so the restoring bytes must come from
        // something that runs at exit.
        std::exit(3);  // the holder's end never runs
      case Ending::IgnoredHangup:
        ::raise(SIGHUP);
        // The ignored SIGHUP lets the child go on to this point, where the holder ends in the
        // normal way.
        delete screen;
        ::_exit(4);
    }
    ::_exit(99);  // not reached when the signal ends the program
  }
  // The parent reads the pipe only after this wait, so the child's whole output has to fit in the
  // pipe's buffer; otherwise both would wait for each other.
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(TerminalScreen, TerminalIsGivenBackOnSignalsAndExit) {
  const TerminalCaps caps = AnsiTerminalCaps();
  const std::string restore = caps.Reset + caps.CursorDefault +
                              caps.ShowCursor + caps.LeaveAlternate;
  {
    Pipe pipe;
    const int status = RunChild(pipe.Write, Ending::Signal);
    // The child's copy of the writing end went with the child. The parent's must be closed too, or
    // reading to the end of the pipe would never finish.
    pipe.CloseWrite();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // SIGTERM is 15, so the code is 143. The program exits with it after giving the terminal back,
    // and is not killed by the signal, which WIFEXITED above has settled.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_TRUE(EndsWith(pipe.ReadAll(), restore));
  }
  {
    Pipe pipe;
    const int status = RunChild(pipe.Write, Ending::Exit);
    pipe.CloseWrite();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_TRUE(EndsWith(pipe.ReadAll(), restore));
  }
  {
    Pipe pipe;
    const int status = RunChild(pipe.Write, Ending::IgnoredHangup);
    pipe.CloseWrite();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    const std::string out = pipe.ReadAll();
    EXPECT_TRUE(EndsWith(out, restore));
    // The first place where the restoring bytes occur is also the very end, so neither the ignored
    // signal nor the exit added a second set.
    EXPECT_EQ(out.find(restore), out.size() - restore.size())
        << "given back once, at the holder's end";
  }
}

// Output stopped (Ctrl+S) as the holder gives the terminal back: its end
// waits, with no signal held back, and a SIGTERM meanwhile resumes the
// output, gives the terminal back once and ends the program with 143.
TEST(TerminalScreen, AStoppedTerminalKeepsTheEndWaitingAndASignalStillGivesItBack) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  PlaceCursor(grid, 1, 23);
  const std::string last = caps.Reset + caps.CursorDefault + caps.CursorTo[CellIndex(1, 23)] +
                           caps.ShowCursor;
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  pty.Resize(80, 25);
  // Two pipes keep the processes in step: the child reports on shown that the grid is written, and
  // waits on go before it ends its holder.
  Pipe shown;
  Pipe go;
  const pid_t child = ::fork();
  if (child == 0) {
    // The terminal's foreground, as a program started from a shell.
    ::setsid();
    // After setsid the child leads a session without a terminal; this makes the pseudo terminal
    // its controlling one.
    if (::ioctl(pty.Slave, TIOCSCTTY, 0) != 0) ::_exit(89);
    ChildScreen = new TerminalScreen(pty.Slave, caps, ScreenMode::InPlace);
    ChildScreen->Show(grid);
    if (::write(shown.Write, "s", 1) != 1) ::_exit(90);
    char byte = 0;
    if (::read(go.Read, &byte, 1) != 1) ::_exit(91);
    delete ChildScreen;
    ::_exit(0);
  }
  // Waiting for the child's byte makes sure the grid has been sent. It is then read away, so the
  // last check sees the give-back alone.
  ASSERT_EQ(ReadKeyByte(shown.Read, 5000).Status, KeyByteStatus::Byte);
  EXPECT_FALSE(pty.Output().empty()) << "the grid shown";
  ASSERT_EQ(::write(pty.Master, "\x13", 1), 1);  // Ctrl+S: the terminal stops its output
  ::usleep(100000);
  go.Send("g");
  ::usleep(300000);
  int status = 0;
  // With WNOHANG a 0 means the child is still running, held up in the delete by the stopped
  // output.
  EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the end waits for the stopped output";
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  // Compared whole, not just at its end: a give-back begun by the delete and repeated by the
  // signal would show up here.
  EXPECT_EQ(pty.Output(), last) << "given back once, whole";
}

}  // namespace
