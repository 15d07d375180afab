#pragma once
// The terminal the screen grid is shown on: whether there is one fit for
// the full screen, and the holder that owns it while the grid is shown.

#include <optional>
#include <string_view>

#include "common/host/terminal_caps.h"
#include "common/host/terminal_paint.h"
#include "common/screen_grid.h"

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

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

// Owns the terminal while the grid is shown on it. At its end, and also at
// a normal program exit and on SIGINT, SIGTERM or SIGHUP (after which the
// signal takes its former course), the terminal gets its attributes reset,
// its default cursor style and a visible cursor back, and the alternate
// screen is left. That happens exactly once, whichever comes first: one of
// those signals that comes while the holder takes the terminal or gives it
// back waits until that is done, then takes its course. One holder at a
// time: a second one made while another lives only paints.
class TerminalScreen {
 public:
  TerminalScreen(int fd, TerminalCaps caps, ScreenMode mode);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Paints what changed in the grid since the last time; everything, the
  // alternate screen entered again, after a repaint signal
  // (common/host/repaint_signals.h: the program was stopped and continued
  // and its shell wrote on the screen meanwhile, or the terminal was
  // resized). False when the terminal refused the bytes.
  bool Show(const ScreenGrid& grid);
  // The next Show paints everything.
  void Redraw();

 private:
  int Fd;
  ScreenMode Mode;
  TerminalPainter Painter;
  bool OwnsRestore = false;
  unsigned Repaints = 0;  // RepaintSignalCount() at the last full paint
};
