#include "common/host/keys.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "common/host/program_signals.h"
#include "common/host/retried_calls.h"
#include "common/host/terminal_steps.h"

namespace {

// The terminal mode to give back when the program ends without the
// holder's end (a signal, or exit()). A signal handler can reach nothing
// else, so it is kept here.
struct SavedMode {
  volatile std::sig_atomic_t Active = 0;
  int Fd = -1;
  struct termios Mode {};
  struct termios Raw {};  // the mode while the holder lives
  int Restore = -1;       // the ending action that puts the mode back
  int RawAgain = -1;      // the continue action that takes raw mode again
};

SavedMode Saved;

// Only async-signal-safe calls here. It runs with the program's signals
// held back (in a handler, at exit(), or in the holder's end), so it runs
// whole and once.
void PutBackMode() {
  if (Saved.Active == 0) return;
  Saved.Active = 0;
  MarkTerminalStep();
  // Keys typed for the program that it has not read are dropped: they were
  // typed in raw mode, and are not for the shell that reads on.
  (void)SetTerminalMode(Saved.Fd, TCSAFLUSH, Saved.Mode);
  MarkTerminalStep();
  RestoreSuspend();
}

// Only async-signal-safe calls here. After a stop the shell has put its
// own mode in place; raw mode comes back while the holder has the terminal.
void TakeRawAgain() {
  if (Saved.Active == 0) return;
  (void)SetTerminalMode(Saved.Fd, TCSANOW, Saved.Raw);
}

struct termios RawModeOf(struct termios mode) {
  mode.c_iflag &= static_cast<tcflag_t>(
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
  mode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | IEXTEN));
  mode.c_lflag |= ISIG;
  mode.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // Ctrl+C ends the program (giving the terminal back). The suspend and
  // quit characters would leave the terminal in raw mode behind a stopped
  // or dumped program, so they are plain keys.
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  return mode;
}

// Keeps the terminal's mode for the restore and puts the terminal into
// raw mode; false when either fails.
bool EnterRaw(int fd) {
  struct termios mode {};
  if (::tcgetattr(fd, &mode) != 0) return false;
  Saved.Fd = fd;
  Saved.Mode = mode;
  Saved.Raw = RawModeOf(mode);
  return SetTerminalMode(fd, TCSAFLUSH, Saved.Raw) == 0;
}

long long NowMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

RawKeyboard::RawKeyboard(int fd) {
  if (Saved.Active != 0) return;
  if (::isatty(fd) != 1) return;
  // Raw mode and its restore added under one hold: an ending signal in
  // between would end the program with the terminal left raw.
  const SignalsHeld held;
  // The program is not stopped while it holds the keyboard. In raw mode the
  // suspend character is a plain key, but a SIGTSTP that came all the same
  // (a suspend typed while the mode changes, or one sent) would stop it in
  // raw mode; its shell then puts back a mode of its own, and on being
  // continued the program would read that mode's echoed lines. Ignored
  // before the mode changes, so none is pending once it has.
  if (!IgnoreSuspend()) return;
  if (!EnterRaw(fd)) {
    RestoreSuspend();
    return;
  }
  MarkTerminalStep();
  Saved.Active = 1;
  Owns = true;
  Saved.Restore = AddEndingAction(PutBackMode);
  Saved.RawAgain = AddContinueAction(TakeRawAgain);
}

RawKeyboard::~RawKeyboard() {
  if (!Owns) return;
  // The mode put back and the restore withdrawn under one hold, as at the
  // start.
  const SignalsHeld held;
  WithdrawContinueAction(Saved.RawAgain);
  Saved.RawAgain = -1;
  PutBackMode();
  MarkTerminalStep();
  WithdrawEndingAction(Saved.Restore);
  Saved.Restore = -1;
}

KeyByte ReadKeyByte(int fd, int timeoutMs) {
  // poll would pass over a negative descriptor and wait out the limit.
  if (fd < 0) return {KeyByteStatus::Ended, 0};
  const long long deadline = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
  // A wait without a limit also ends when a repaint signal has come.
  const int wake = timeoutMs < 0 ? RepaintWake() : -1;
  for (;;) {
    int limit = -1;
    if (timeoutMs >= 0) limit = static_cast<int>(std::max(deadline - NowMs(), 0LL));
    std::array<struct pollfd, 2> ready{};
    ready[0].fd = fd;
    ready[0].events = POLLIN;
    ready[1].fd = wake;  // left out of the poll while negative
    ready[1].events = POLLIN;
    const int n = ::poll(ready.data(), ready.size(), limit);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {KeyByteStatus::Ended, 0};
    }
    if (n == 0) return {KeyByteStatus::TimedOut, 0};
    if ((ready[1].revents & POLLIN) != 0) {
      ClearRepaintWake();
      return {KeyByteStatus::Repaint, 0};
    }
    if ((ready[0].revents & POLLNVAL) != 0) return {KeyByteStatus::Ended, 0};
    unsigned char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got == 1) return {KeyByteStatus::Byte, byte};
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    }
    return {KeyByteStatus::Ended, 0};
  }
}
