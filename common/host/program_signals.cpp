#include "common/host/program_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <mutex>

#include "common/host/terminal_steps.h"

namespace {

// The ending signals but the real-time ones, which follow them.
constexpr int FixedEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr std::array<int, 2> RepaintSignals = {SIGWINCH, SIGCONT};

// Signal numbers run from 1 to 64 on this host; a hold keeps one bit each.
constexpr int HighestSignal = 64;
static_assert(NSIG - 1 <= HighestSignal);

std::uint64_t SignalBit(int signal) {
  return signal >= 1 && signal <= HighestSignal ? std::uint64_t{1} << (signal - 1) : 0;
}

bool IsRepaintSignal(int signal) {
  for (const int repaint : RepaintSignals) {
    if (signal == repaint) return true;
  }
  return false;
}

// A list of actions that a signal handler can walk: every slot is read
// without a lock. Slots are filled and emptied under a hold of the handled
// signals and the lock, in any order. Each action added gets a number of
// its own, never given again, so that a late withdrawal never takes the
// action that has since taken its slot.
constexpr std::size_t ActionSlots = 8;
struct ActionList {
  std::array<std::atomic<SignalAction>, ActionSlots> Action{};
  std::array<std::atomic<int>, ActionSlots> Number{};  // the later added, the higher
  int Next = 1;
};
static_assert(std::atomic<SignalAction>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

ActionList EndingActions;
ActionList ContinueActions;
std::mutex ListLock;

// Set once the handlers are in place; under ListLock.
bool EndingTaken = false;
bool RepaintTaken = false;
bool ExitHookSet = false;

volatile std::sig_atomic_t OwnBrokenPipeFails = 0;
std::atomic<unsigned> RepaintCount{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);
std::atomic<int> WakeRead{-1};
std::atomic<int> WakeWrite{-1};
std::atomic_flag EndingBegun;  // clear

struct sigaction SuspendBefore {};
volatile std::sig_atomic_t SuspendIgnored = 0;

sigset_t SetOf(HeldSignals which) {
  sigset_t set;
  if (which == HeldSignals::Every || which == HeldSignals::EveryButRepaint) {
    sigfillset(&set);
    if (which == HeldSignals::EveryButRepaint) {
      for (const int signal : RepaintSignals) sigdelset(&set, signal);
    }
    return set;
  }
  sigemptyset(&set);
  for (const int signal : RepaintSignals) sigaddset(&set, signal);
  if (which == HeldSignals::Handled) {
    for (const int signal : FixedEndingSignals) sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  }
  return set;
}

// The handled signals, made once: a hold allocates nothing.
const sigset_t& HandledSet() {
  static const sigset_t set = SetOf(HeldSignals::Handled);
  return set;
}

int Add(ActionList& list, SignalAction action) {
  if (action == nullptr) return -1;
  for (std::size_t slot = 0; slot < ActionSlots; ++slot) {
    if (list.Action[slot].load() != nullptr) continue;
    const int number = list.Next++;
    list.Number[slot].store(number);
    list.Action[slot].store(action);
    return number;
  }
  return -1;
}

void Withdraw(ActionList& list, int added) {
  if (added <= 0) return;
  for (std::size_t slot = 0; slot < ActionSlots; ++slot) {
    if (list.Number[slot].load() == added) list.Action[slot].store(nullptr);
  }
}

// Runs each ending action once, the one added last first: each is taken out
// of its slot before it runs, so nothing runs it again. Only async-signal-
// safe calls.
void RunEndingActions() {
  for (;;) {
    std::size_t latest = ActionSlots;
    int latestNumber = -1;
    for (std::size_t slot = 0; slot < ActionSlots; ++slot) {
      if (EndingActions.Action[slot].load() == nullptr) continue;
      const int number = EndingActions.Number[slot].load();
      if (number > latestNumber) {
        latest = slot;
        latestNumber = number;
      }
    }
    if (latest == ActionSlots) return;
    const SignalAction action = EndingActions.Action[latest].exchange(nullptr);
    if (action != nullptr) action();
    MarkTerminalStep();
  }
}

void RunContinueActions() {
  for (std::atomic<SignalAction>& slot : ContinueActions.Action) {
    const SignalAction action = slot.load();
    if (action != nullptr) action();
  }
}

// A SIGPIPE that another process sent, rather than one the program's own
// write into a pipe without a reader raised (the kernel gives such a signal
// the program's own process id, or none).
bool SentByAnotherProcess(const siginfo_t* info) {
  if (info == nullptr) return false;
  const bool sent =
      info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
  return sent && info->si_pid != 0 && info->si_pid != ::getpid();
}

// The one handler of every signal this layer takes. It runs with all of
// them held back.
void OnSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (IsRepaintSignal(signal)) {
    if (signal == SIGCONT) RunContinueActions();
    RepaintCount.fetch_add(1);
    const int wake = WakeWrite.load();
    if (wake >= 0) {
      const char byte = 'r';
      const ssize_t ignored = ::write(wake, &byte, 1);  // a full pipe is awake already
      (void)ignored;
    }
    errno = savedErrno;
    return;
  }
  if (signal == SIGPIPE && OwnBrokenPipeFails != 0 && !SentByAnotherProcess(info)) {
    errno = savedErrno;
    return;
  }
  // Another thread has begun to end the program: it ends it.
  if (EndingBegun.test_and_set()) {
    for (;;) ::pause();
  }
  RunEndingActions();
  ::_exit(128 + signal);
}

bool Install(int signal) {
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_mask = HandledSet();
  // A repaint signal must not break off the program's system calls; the
  // waits for it look at the wake.
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  return ::sigaction(signal, &action, nullptr) == 0;
}

void InstallEnding() {
  if (EndingTaken) return;
  EndingTaken = true;
  for (const int signal : EndingSignals()) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0) continue;
    // A signal the program was started to ignore stays ignored.
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) continue;
    Install(signal);
  }
}

bool InstallRepaint() {
  if (!RepaintTaken) {
    RepaintTaken = true;
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      WakeRead.store(fds[0]);
      WakeWrite.store(fds[1]);
    }
    for (const int signal : RepaintSignals) Install(signal);
  }
  return WakeRead.load() >= 0;
}

void RunEndingActionsAtExit() {
  // A signal in between would find an action begun and taken out of its
  // slot, and end the program before that action is done.
  const SignalsHeld held;
  RunEndingActions();
}

}  // namespace

std::vector<int> EndingSignals() {
  std::vector<int> signals(std::begin(FixedEndingSignals), std::end(FixedEndingSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  std::sort(signals.begin(), signals.end());
  return signals;
}

void EndProgramOnSignals(BrokenPipeWrites brokenPipe) {
  OwnBrokenPipeFails = brokenPipe == BrokenPipeWrites::Fail ? 1 : 0;
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  InstallEnding();
}

int AddEndingAction(SignalAction action) {
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  const int added = Add(EndingActions, action);
  if (added < 0) return -1;
  InstallEnding();
  if (!ExitHookSet) ExitHookSet = std::atexit(RunEndingActionsAtExit) == 0;
  return added;
}

void WithdrawEndingAction(int added) {
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  Withdraw(EndingActions, added);
}

bool TakeRepaintSignals() {
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  return InstallRepaint();
}

int AddContinueAction(SignalAction action) {
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  const int added = Add(ContinueActions, action);
  if (added >= 0) InstallRepaint();
  return added;
}

void WithdrawContinueAction(int added) {
  const SignalsHeld held;
  const std::lock_guard<std::mutex> locked(ListLock);
  Withdraw(ContinueActions, added);
}

unsigned RepaintSignalCount() {
  return RepaintCount.load();
}

int RepaintWake() {
  return WakeRead.load();
}

void ClearRepaintWake() {
  const int wake = WakeRead.load();
  if (wake < 0) return;
  char bytes[64];
  while (::read(wake, bytes, sizeof bytes) > 0) {
  }
}

bool IgnoreSuspend() {
  if (SuspendIgnored != 0) return true;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGTSTP, &ignore, &SuspendBefore) != 0) return false;
  SuspendIgnored = 1;
  return true;
}

void RestoreSuspend() {
  if (SuspendIgnored == 0) return;
  SuspendIgnored = 0;
  ::sigaction(SIGTSTP, &SuspendBefore, nullptr);
}

SignalsHeld::SignalsHeld(HeldSignals which) {
  const sigset_t set = which == HeldSignals::Handled ? HandledSet() : SetOf(which);
  sigset_t before;
  if (::pthread_sigmask(SIG_BLOCK, &set, &before) != 0) return;
  for (int signal = 1; signal <= HighestSignal; ++signal) {
    if (sigismember(&set, signal) == 1 && sigismember(&before, signal) == 0) {
      Added |= SignalBit(signal);
    }
  }
}

SignalsHeld::~SignalsHeld() {
  if (Added == 0) return;
  sigset_t set;
  sigemptyset(&set);
  for (int signal = 1; signal <= HighestSignal; ++signal) {
    if ((Added & SignalBit(signal)) != 0) sigaddset(&set, signal);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
