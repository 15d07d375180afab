#include "common/host/keys.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "common/host/ending_actions.h"
#include "common/host/repaint_signals.h"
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
  struct termios Raw {};        // the mode while the holder lives
  struct sigaction Suspend {};  // SIGTSTP's action before the holder
  int Restore = -1;    // the armed restore (common/host/ending_actions.h)
  int Repaint = -1;    // the armed taking again (common/host/repaint_signals.h)
};

SavedMode Saved;

// Only async-signal-safe calls here. It runs with the ending signals held
// back (in a handler, at exit(), or in the holder's end), so it runs whole
// and once.
void PutBackMode() {
  if (Saved.Active == 0) return;
  Saved.Active = 0;
  MarkTerminalStep();
  // Keys typed for the program that it has not read are dropped: they were
  // typed in raw mode, and are not for the shell that reads on.
  (void)SetTerminalMode(Saved.Fd, TCSAFLUSH, Saved.Mode);
  MarkTerminalStep();
  ::sigaction(SIGTSTP, &Saved.Suspend, nullptr);
}

// Only async-signal-safe calls here. After a stop the shell has put its
// own mode in place; raw mode comes back while the holder has the terminal.
void TakeRawAgain() {
  if (Saved.Active == 0) return;
  (void)SetTerminalMode(Saved.Fd, TCSANOW, Saved.Raw);
}

// The repaint signals that a wait without a time limit has answered.
unsigned AnsweredRepaints = 0;

// Holds the repaint signals back while it lives, so that none comes
// between a look at their count and the wait that follows; the wait lets
// them in.
class RepaintHeld {
 public:
  RepaintHeld() {
    sigset_t repaint;
    sigemptyset(&repaint);
    sigaddset(&repaint, SIGCONT);
    sigaddset(&repaint, SIGWINCH);
    sigprocmask(SIG_BLOCK, &repaint, &Outside);
  }
  ~RepaintHeld() { sigprocmask(SIG_SETMASK, &Outside, nullptr); }
  RepaintHeld(const RepaintHeld&) = delete;
  RepaintHeld& operator=(const RepaintHeld&) = delete;

  // The signal mask there was before the hold: the one to wait with.
  const sigset_t* MaskOutside() const { return &Outside; }

 private:
  sigset_t Outside{};
};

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
  // Raw mode and its restore armed under one hold: an ending signal in
  // between would end the program with the terminal left raw.
  const EndingSignalsHeld held;
  // The program is not stopped while it holds the keyboard. In raw mode the
  // suspend character is a plain key, but a SIGTSTP that came all the same
  // (a suspend typed while the mode changes, or one sent) would stop it in
  // raw mode; its shell then puts back a mode of its own, and on being
  // continued the program would read that mode's echoed lines. Ignored
  // before the mode changes, so none is pending once it has.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGTSTP, &ignore, &Saved.Suspend) != 0) return;
  if (!EnterRaw(fd)) {
    ::sigaction(SIGTSTP, &Saved.Suspend, nullptr);
    return;
  }
  MarkTerminalStep();
  Saved.Active = 1;
  Owns = true;
  Saved.Restore = ArmEndingAction(PutBackMode);
  Saved.Repaint = ArmRepaintSignals(TakeRawAgain);
}

RawKeyboard::~RawKeyboard() {
  if (!Owns) return;
  // The mode put back and the restore disarmed under one hold, as at the
  // start.
  const EndingSignalsHeld held;
  DisarmRepaintSignals(Saved.Repaint);
  Saved.Repaint = -1;
  PutBackMode();
  MarkTerminalStep();
  DisarmEndingAction(Saved.Restore);
  Saved.Restore = -1;
}

KeyByte ReadKeyByte(int fd, int timeoutMs) {
  // poll would pass over a negative descriptor and wait out the limit.
  if (fd < 0) return {KeyByteStatus::Ended, 0};
  const long long deadline = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
  const RepaintHeld held;
  for (;;) {
    struct timespec wait {};
    const struct timespec* limit = nullptr;
    if (timeoutMs < 0) {
      const unsigned repaints = RepaintSignalCount();
      if (repaints != AnsweredRepaints) {
        AnsweredRepaints = repaints;
        return {KeyByteStatus::Repaint, 0};
      }
    } else {
      const long long left = std::max(deadline - NowMs(), 0LL);
      wait.tv_sec = static_cast<time_t>(left / 1000);
      wait.tv_nsec = static_cast<long>(left % 1000) * 1000000L;
      limit = &wait;
    }
    struct pollfd ready {};
    ready.fd = fd;
    ready.events = POLLIN;
    const int n = ::ppoll(&ready, 1, limit, held.MaskOutside());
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
