#include "common/host/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "common/host/program_signals.h"
#include "common/host/repaint_thread.h"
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
// beforehand, with the count of those already written: the holder's end
// writes the same bytes, and a signal that comes meanwhile writes the rest.
struct PendingRestore {
  volatile std::sig_atomic_t Active = 0;
  int Fd = -1;
  std::array<char, 256> Bytes{};
  std::size_t Length = 0;
  std::atomic<std::size_t> Done{0};
  int Restore = -1;  // the ending action (common/host/program_signals.h)
};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

PendingRestore Pending;

// With the program's signals held back.
void SetPending(int fd, const std::string& bytes) {
  Pending.Fd = fd;
  Pending.Length = std::min(bytes.size(), Pending.Bytes.size());
  std::memcpy(Pending.Bytes.data(), bytes.data(), Pending.Length);
  Pending.Done.store(0);
  Pending.Active = 1;
}

// Writes what is left of the pending bytes; with a time limit, gives up
// when the terminal takes no byte for that long. Only async-signal-safe
// calls.
void WritePendingRestore(int limitMs = -1) {
  if (Pending.Active == 0) return;
  MarkTerminalStep();
  while (Pending.Done.load() < Pending.Length) {
    struct pollfd wait {};
    wait.fd = Pending.Fd;
    wait.events = POLLOUT;
    if (limitMs >= 0 && ::poll(&wait, 1, limitMs) <= 0) break;
    const std::size_t done = Pending.Done.load();
    const ssize_t n = ::write(Pending.Fd, Pending.Bytes.data() + done, Pending.Length - done);
    if (n > 0) {
      Pending.Done.store(done + static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ::poll(&wait, 1, 1000) > 0) {
      continue;
    }
    break;
  }
  Pending.Active = 0;
}

// The ending action. A terminal whose output a Ctrl+S has stopped takes no
// byte: a program in its terminal's foreground starts the output again (a
// stop of its own, then its end, undoes any stop); in the background that
// would stop the program (SIGTTOU) instead. Either way the bytes are given
// a second, so that the signal always ends the program.
void RestoreOnEnding() {
  if (Pending.Active == 0) return;
  if (::tcgetpgrp(Pending.Fd) == ::getpgrp()) {
    ::tcflow(Pending.Fd, TCOOFF);
    ::tcflow(Pending.Fd, TCOON);
  }
  WritePendingRestore(1000);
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
    : Fd(fd), Mode(mode), Painter(MakeTerminalPainter(std::move(caps))) {
  TakeRepaintSignals();
  PaintedForSignals = RepaintSignalCount();
  TakeSize();
  const TerminalCaps& c = Painter.Caps;
  std::string restore = TerminalResetBytes(c);
  if (Mode == ScreenMode::Alternate) restore += c.LeaveAlternate;
  // Entered and its restore added under one hold: an ending signal in
  // between would end the program in the alternate screen.
  const SignalsHeld held;
  if (Mode == ScreenMode::Alternate) WriteToTerminal(Fd, c.EnterAlternate);
  MarkTerminalStep();
  if (Pending.Active == 0) {
    SetPending(Fd, restore);
    Pending.Restore = AddEndingAction(RestoreOnEnding);
    OwnsRestore = true;
  }
}

TerminalScreen::~TerminalScreen() {
  // No repaint once the terminal is being given back.
  Repainter.reset();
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
  if (!OwnsRestore) {
    WriteToTerminal(Fd, out);
    return;
  }
  {
    // These bytes take the restore's place at once: a signal then writes
    // them, or what is left of them, and nothing else.
    const SignalsHeld held;
    SetPending(Fd, out);
  }
  // Written without a hold: a terminal whose output is stopped keeps this
  // write waiting, and a signal still ends the program meanwhile.
  WritePendingRestore();
  const SignalsHeld held;
  MarkTerminalStep();
  WithdrawEndingAction(Pending.Restore);
  Pending.Restore = -1;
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
  const unsigned signals = RepaintSignalCount();
  if (signals != PaintedForSignals) {
    PaintedForSignals = signals;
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

void TerminalScreen::RepaintAtOnce() {
  if (Repainter) return;
  Repainter = std::make_unique<RepaintThread>([this] { RepaintShown(); });
}

bool TerminalScreen::ShowsGrid() const {
  const std::lock_guard<std::mutex> locked(Lock);
  return ShowsTheGrid(Size);
}
