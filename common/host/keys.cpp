#include "common/host/keys.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/host/ending_actions.h"
#include "common/host/terminal_steps.h"

namespace {

// The terminal mode to give back when the program ends without the
// holder's end (a signal, or exit()). A signal handler can reach nothing
// else, so it is kept here.
struct SavedMode {
  volatile std::sig_atomic_t Active = 0;
  int Fd = -1;
  struct termios Mode {};
  int Restore = -1;  // the armed restore (common/host/ending_actions.h)
};

SavedMode Saved;

// Only async-signal-safe calls here. It runs with the ending signals held
// back (in a handler, at exit(), or in the holder's end), so it runs whole
// and once.
void PutBackMode() {
  if (Saved.Active == 0) return;
  Saved.Active = 0;
  MarkTerminalStep();
  while (::tcsetattr(Saved.Fd, TCSANOW, &Saved.Mode) != 0 && errno == EINTR) {
  }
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

long long NowMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

RawKeyboard::RawKeyboard(int fd) {
  if (Saved.Active != 0) return;
  if (::isatty(fd) != 1) return;
  struct termios mode {};
  if (::tcgetattr(fd, &mode) != 0) return;
  Saved.Fd = fd;
  Saved.Mode = mode;
  const struct termios raw = RawModeOf(mode);
  // Raw mode and its restore armed under one hold: an ending signal in
  // between would end the program with the terminal left raw.
  const EndingSignalsHeld held;
  if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0) return;
  MarkTerminalStep();
  Saved.Active = 1;
  Owns = true;
  Saved.Restore = ArmEndingAction(PutBackMode);
}

RawKeyboard::~RawKeyboard() {
  if (!Owns) return;
  // The mode put back and the restore disarmed under one hold, as at the
  // start.
  const EndingSignalsHeld held;
  PutBackMode();
  MarkTerminalStep();
  DisarmEndingAction(Saved.Restore);
  Saved.Restore = -1;
}

KeyByte ReadKeyByte(int fd, int timeoutMs) {
  // poll would pass over a negative descriptor and wait out the limit.
  if (fd < 0) return {KeyByteStatus::Ended, 0};
  const long long deadline = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const long long left = deadline - NowMs();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    struct pollfd ready {};
    ready.fd = fd;
    ready.events = POLLIN;
    const int n = ::poll(&ready, 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {KeyByteStatus::Ended, 0};
    }
    if (n == 0) return {KeyByteStatus::TimedOut, 0};
    if ((ready.revents & POLLNVAL) != 0) return {KeyByteStatus::Ended, 0};
    unsigned char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got == 1) return {KeyByteStatus::Byte, byte};
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    }
    return {KeyByteStatus::Ended, 0};
  }
}
