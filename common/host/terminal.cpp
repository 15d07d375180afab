#include "common/host/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "common/host/ending_actions.h"
#include "common/host/repaint_signals.h"
#include "common/host/retried_calls.h"
#include "common/host/terminal_steps.h"

namespace {

int SizeFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || n <= 0 || n > 10000) return 0;
  return static_cast<int>(n);
}

// The one terminal that is given back when the program ends without its
// holder's end: on a signal, or through exit(). A signal handler can reach
// nothing else, so this is kept where it can find it, in bytes prepared
// beforehand.
struct PendingRestore {
  volatile std::sig_atomic_t Active = 0;
  int Fd = -1;
  std::array<char, 256> Bytes{};
  std::size_t Length = 0;
  int Restore = -1;  // the armed restore (common/host/ending_actions.h)
};

PendingRestore Pending;

// Only async-signal-safe calls here. It runs with the ending signals held
// back (in a handler, at exit(), or in the holder's end), so it runs whole
// and once.
void WritePendingRestore() {
  if (Pending.Active == 0) return;
  Pending.Active = 0;
  MarkTerminalStep();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(Pending.Bytes.data());
  (void)WriteFully(Pending.Fd, std::span<const std::uint8_t>(bytes, Pending.Length));
}

void ArmRestore(int fd, const std::string& bytes) {
  Pending.Fd = fd;
  Pending.Length = std::min(bytes.size(), Pending.Bytes.size());
  std::memcpy(Pending.Bytes.data(), bytes.data(), Pending.Length);
  Pending.Active = 1;
  Pending.Restore = ArmEndingAction(WritePendingRestore);
}

// Once the holder has given the terminal back itself.
void DisarmRestore() {
  Pending.Active = 0;
  DisarmEndingAction(Pending.Restore);
  Pending.Restore = -1;
}

}  // namespace

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  if (::isatty(fd) != 1) return std::nullopt;
  TerminalSize size;
  struct winsize window {};
  if (::ioctl(fd, TIOCGWINSZ, &window) == 0) {
    size.Columns = window.ws_col;
    size.Rows = window.ws_row;
  }
  if (size.Columns == 0) size.Columns = SizeFromEnvironment("COLUMNS");
  if (size.Rows == 0) size.Rows = SizeFromEnvironment("LINES");
  return size;
}

bool IsFullScreenTerminal(int fd) {
  const std::optional<TerminalSize> size = TerminalSizeOf(fd);
  if (!size || size->Columns < ScreenColumns || size->Rows < ScreenRows) {
    return false;
  }
  return TerminalCapsFromEnvironment().has_value();
}

bool StdoutIsFullScreenTerminal() { return IsFullScreenTerminal(STDOUT_FILENO); }

bool ShowsTheGrid(TerminalSize size) {
  return size.Columns >= LeastTerminalColumns && size.Rows >= LeastTerminalRows;
}

bool WriteToTerminal(int fd, std::string_view bytes) {
  std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size());
  for (;;) {
    const Transfer written = WriteFully(fd, rest);
    if (written.Errno == 0) return true;
    rest = rest.subspan(written.Done);
    // A terminal that takes no more for now (opened without waiting).
    if (written.Errno != EAGAIN && written.Errno != EWOULDBLOCK) return false;
    struct pollfd wait {};
    wait.fd = fd;
    wait.events = POLLOUT;
    if (::poll(&wait, 1, 1000) < 0) return false;
  }
}

TerminalScreen::TerminalScreen(int fd, TerminalCaps caps, ScreenMode mode)
    : Fd(fd),
      Mode(mode),
      Painter(MakeTerminalPainter(std::move(caps))),
      Repaints(RepaintSignalCount()) {
  TakeSize();
  const TerminalCaps& c = Painter.Caps;
  std::string restore = TerminalResetBytes(c);
  if (Mode == ScreenMode::Alternate) restore += c.LeaveAlternate;
  // Entered and its restore armed under one hold: an ending signal in
  // between would end the program in the alternate screen.
  const EndingSignalsHeld held;
  if (Mode == ScreenMode::Alternate) WriteToTerminal(Fd, c.EnterAlternate);
  MarkTerminalStep();
  if (Pending.Active == 0) {
    ArmRestore(Fd, restore);
    OwnsRestore = true;
  }
}

TerminalScreen::~TerminalScreen() {
  const std::lock_guard<std::mutex> locked(Lock);
  const TerminalCaps& c = Painter.Caps;
  std::string out = c.Reset + c.CursorDefault;
  if (Mode == ScreenMode::InPlace && Painter.Painted) {
    out += c.CursorTo[static_cast<std::size_t>(Painter.GridCursor)];
  } else if (Mode == ScreenMode::InPlace && LoneLineShown) {
    // Below the line of a terminal too small, for what comes after.
    const int row = std::clamp((Size.Rows + 1) / 2 + 1, 1, ScreenRows);
    out += c.CursorTo[static_cast<std::size_t>(CellIndex(1, row))];
  }
  out += c.ShowCursor;
  if (Mode == ScreenMode::Alternate) out += c.LeaveAlternate;
  // Given back and the restore disarmed under one hold: an ending signal
  // meanwhile acts once both are done (its handler has nothing left to do
  // then). A terminal that takes no more bytes keeps the write waiting with
  // the signals held; the restore in the handler would wait on it as well.
  const EndingSignalsHeld held;
  WriteToTerminal(Fd, out);
  MarkTerminalStep();
  if (OwnsRestore) DisarmRestore();
}

void TerminalScreen::TakeSize() {
  const std::optional<TerminalSize> size = TerminalSizeOf(Fd);
  Size = size ? *size : TerminalSize{ScreenColumns, ScreenRows};
  // A terminal that tells no size at all is taken at the grid's.
  if (Size.Columns == 0 && Size.Rows == 0) Size = TerminalSize{ScreenColumns, ScreenRows};
  ForgetPainted(Painter);
  Painter.Rows = std::min(Size.Rows, ScreenRows);
  LoneLineShown = false;
}

bool TerminalScreen::Paint(const ScreenGrid& grid) {
  std::string out;
  const unsigned repaints = RepaintSignalCount();
  if (repaints != Repaints) {
    Repaints = repaints;
    if (Mode == ScreenMode::Alternate) out += Painter.Caps.EnterAlternate;
    TakeSize();
  }
  if (!ShowsTheGrid(Size)) {
    if (LoneLineShown) return WriteToTerminal(Fd, out);
    PaintLoneLine(Painter, Size.Columns, Size.Rows, TerminalTooSmallText, out);
    LoneLineShown = true;
    return WriteToTerminal(Fd, out);
  }
  PaintGrid(Painter, grid, out);
  return WriteToTerminal(Fd, out);
}

bool TerminalScreen::Show(const ScreenGrid& grid) {
  const std::lock_guard<std::mutex> locked(Lock);
  Last = grid;
  HasShown = true;
  return Paint(grid);
}

void TerminalScreen::Redraw() {
  const std::lock_guard<std::mutex> locked(Lock);
  TakeSize();
}

bool TerminalScreen::RepaintShown() {
  const std::lock_guard<std::mutex> locked(Lock);
  if (!HasShown) return true;
  std::string out;
  if (Mode == ScreenMode::Alternate) out += Painter.Caps.EnterAlternate;
  if (!WriteToTerminal(Fd, out)) return false;
  TakeSize();
  return Paint(Last);
}

bool TerminalScreen::ShowsGrid() const {
  const std::lock_guard<std::mutex> locked(Lock);
  return ShowsTheGrid(Size);
}
