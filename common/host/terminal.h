#pragma once
// The terminal the screen grid is shown on: whether there is one fit for
// the full screen, and the holder that owns it while the grid is shown.

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/host/terminal_caps.h"
#include "common/host/terminal_paint.h"
#include "common/screen_grid.h"

class RepaintThread;

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

// The least terminal the grid is shown on while a program runs: 80
// columns and 24 rows. On a terminal of 24 rows the grid's row 25 is not
// shown; the screens of a program that runs on one leave it blank.
constexpr int LeastTerminalColumns = ScreenColumns;
constexpr int LeastTerminalRows = ScreenRows - 1;

// What the screen holder shows instead of the grid while the terminal is
// smaller than that.
constexpr std::string_view TerminalTooSmallText = "Make the terminal at least 80 x 24";

// Whether a terminal of this size shows the grid.
bool ShowsTheGrid(TerminalSize size);

// The size of the terminal on the descriptor; nothing when it is not a
// terminal. A terminal that reports no size (0 x 0) is taken at the size
// that the COLUMNS and LINES variables give (0 without them).
std::optional<TerminalSize> TerminalSizeOf(int fd);

// A terminal of at least 80 columns and 25 rows whose cursor can be moved
// to any place (TerminalCapsFromEnvironment gives its sequences).
bool IsFullScreenTerminal(int fd);
bool StdoutIsFullScreenTerminal();

// Writes all the bytes, retrying after interruptions and partial writes.
// False when the terminal refused them (it may have gone away).
bool WriteToTerminal(int fd, std::string_view bytes);

// In place: the screen is painted over the terminal's own and stays there
// when the holder ends, with the cursor where the grid had it (the
// generator's banner). Alternate: the screen is painted in the terminal's
// alternate screen, and the terminal's own screen comes back at the end
// (the configuration utility).
enum class ScreenMode { InPlace, Alternate };

// Owns the terminal while the grid is shown on it. It paints the rows of
// the grid that the terminal has room for (row 25 only on a terminal of 25
// rows or more); while the terminal is smaller than 80 x 24 it shows
// TerminalTooSmallText alone, centred, and the grid again, whole, once the
// terminal has grown back. The terminal's size is taken when the holder is
// made and again after each repaint signal and each Redraw; a descriptor
// that is no terminal counts as one of 80 x 25.
//
// The holder answers the repaint signals (common/host/program_signals.h:
// the program was stopped and continued and its shell wrote on the screen
// meanwhile, or the terminal was resized): after one, the next Show paints
// everything, the alternate screen entered again; with RepaintAtOnce the
// last grid shown is painted again at once, without waiting for a Show.
//
// At its end, and also at a normal program exit and on every ending signal
// (common/host/program_signals.h), the terminal gets its attributes reset,
// its default cursor style and a visible cursor back, and the alternate
// screen is left. That happens exactly once, whichever comes first: a
// signal that comes while the holder takes the terminal waits until that is
// done; one that comes while it gives the terminal back finishes giving it
// back. The holder's end waits for a terminal whose output is stopped
// (Ctrl+S) without holding any signal back. On a signal, a program in its
// terminal's foreground first starts stopped output again, and the bytes
// that give the terminal back get a second at most, so that the signal
// always ends the program. One holder at a time: a second one made while
// another lives only paints.
class TerminalScreen {
 public:
  TerminalScreen(int fd, TerminalCaps caps, ScreenMode mode);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Paints what changed in the grid since the last time; everything after
  // a repaint signal. False when the terminal refused the bytes.
  bool Show(const ScreenGrid& grid);
  // The next Show takes the terminal's size again and paints everything.
  void Redraw();
  // Paints again, whole and at once, the grid of the last Show (or the
  // line of a terminal too small), the terminal's size taken again. Safe
  // to call from another thread than Show's.
  bool RepaintShown();
  // From now on every repaint signal has RepaintShown called at once, on a
  // thread of the holder's own (common/host/repaint_thread.h), also while
  // the program is busy between two Shows: for a program that reads no
  // keys. A thread that cannot be started raises RunError; nothing else
  // changes then. Made again, it changes nothing.
  void RepaintAtOnce();
  // Whether the terminal showed the grid at the last Show: false while it
  // is smaller than 80 x 24.
  bool ShowsGrid() const;

 private:
  // With Lock held.
  void TakeSize();
  bool Paint(const ScreenGrid& grid);

  int Fd;
  ScreenMode Mode;
  TerminalPainter Painter;
  bool OwnsRestore = false;
  // RepaintSignalCount() when everything was last painted.
  unsigned PaintedForSignals = 0;
  TerminalSize Size{ScreenColumns, ScreenRows};
  bool LoneLineShown = false;  // TerminalTooSmallText is on view, at Size
  bool HasShown = false;
  ScreenGrid Last;  // the grid of the last Show
  mutable std::mutex Lock;
  std::unique_ptr<RepaintThread> Repainter;
};
