#include "common/host/ending_actions.h"

#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "common/host/terminal_steps.h"

namespace {

constexpr std::array<int, 3> RestoreSignals = {SIGINT, SIGTERM, SIGHUP};

// One armed action and the signal actions it took over. A signal handler
// can reach nothing else, so the slots are kept here.
struct RestoreSlot {
  bool InUse = false;                    // armed and not yet disarmed
  volatile std::sig_atomic_t ToRun = 0;  // the action has not run yet
  EndingAction Action = nullptr;
  std::array<struct sigaction, RestoreSignals.size()> Previous{};
  std::array<bool, RestoreSignals.size()> Installed{};
};

// The screen, the keyboard and the temporary files need one each; the rest
// is room.
constexpr std::size_t SlotCount = 4;

std::array<RestoreSlot, SlotCount> Slots;
// The arming order, for exit(): Order[0] was armed first.
std::array<int, SlotCount> Order{};
std::size_t OrderLength = 0;
bool ExitHookSet = false;

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : RestoreSignals) sigaddset(&set, signal);
  return set;
}

// Only async-signal-safe calls here.
void PutBackSignalActions(RestoreSlot& slot) {
  for (std::size_t i = 0; i < RestoreSignals.size(); ++i) {
    if (slot.Installed[i]) {
      ::sigaction(RestoreSignals[i], &slot.Previous[i], nullptr);
      slot.Installed[i] = false;
    }
  }
}

void RunOnce(RestoreSlot& slot) {
  if (slot.ToRun == 0) return;
  slot.ToRun = 0;
  slot.Action();
}

template <std::size_t Index>
void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  RestoreSlot& slot = Slots[Index];
  RunOnce(slot);
  MarkTerminalStep();
  PutBackSignalActions(slot);
  // The ending signals are blocked while this handler runs; once it
  // returns, the action that was in place before the arming takes this one
  // (and then any other that came meanwhile).
  ::raise(signal);
  errno = savedErrno;
}

template <std::size_t... Index>
constexpr std::array<void (*)(int), SlotCount> HandlersOf(std::index_sequence<Index...>) {
  return {&OnEndingSignal<Index>...};
}

constexpr std::array<void (*)(int), SlotCount> Handlers =
    HandlersOf(std::make_index_sequence<SlotCount>());

void OnExit() {
  // A signal in between would find the action that has begun marked as run
  // and go its former course before that action is done.
  const EndingSignalsHeld held;
  for (std::size_t n = OrderLength; n > 0; --n) {
    RunOnce(Slots[static_cast<std::size_t>(Order[n - 1])]);
    MarkTerminalStep();
  }
}

void InstallSignalHandlers(std::size_t index) {
  RestoreSlot& slot = Slots[index];
  for (std::size_t i = 0; i < RestoreSignals.size(); ++i) {
    struct sigaction previous {};
    if (::sigaction(RestoreSignals[i], nullptr, &previous) != 0) continue;
    // A signal the program was started to ignore stays ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = Handlers[index];
    // Another ending signal must not break into an action while it runs.
    action.sa_mask = EndingSignalSet();
    action.sa_flags = 0;
    if (::sigaction(RestoreSignals[i], &action, &slot.Previous[i]) == 0) {
      slot.Installed[i] = true;
    }
  }
}

void Forget(int armed) {
  std::size_t kept = 0;
  for (std::size_t n = 0; n < OrderLength; ++n) {
    if (Order[n] != armed) Order[kept++] = Order[n];
  }
  OrderLength = kept;
}

// The handlers that end the program can reach nothing but their signal's
// number.
void EndOnSignal(int signal) { std::_Exit(128 + signal); }

}  // namespace

int ArmEndingAction(EndingAction action) {
  if (action == nullptr) return -1;
  for (std::size_t index = 0; index < SlotCount; ++index) {
    RestoreSlot& slot = Slots[index];
    if (slot.InUse) continue;
    slot.Action = action;
    slot.Installed.fill(false);
    slot.InUse = true;
    slot.ToRun = 1;
    Order[OrderLength++] = static_cast<int>(index);
    if (!ExitHookSet) {
      std::atexit(OnExit);
      ExitHookSet = true;
    }
    InstallSignalHandlers(index);
    return static_cast<int>(index);
  }
  return -1;
}

void DisarmEndingAction(int armed) {
  if (armed < 0 || static_cast<std::size_t>(armed) >= SlotCount) return;
  RestoreSlot& slot = Slots[static_cast<std::size_t>(armed)];
  if (!slot.InUse) return;
  // No ending signal may come while the chain of handlers is mended.
  const EndingSignalsHeld held;
  slot.ToRun = 0;
  // An action armed after this one (and still armed) took this one's
  // handler as its former course: it takes this one's former course
  // instead, and stays in place. Otherwise this one's former course comes
  // back.
  std::size_t position = 0;
  while (position < OrderLength && Order[position] != armed) ++position;
  for (std::size_t i = 0; i < RestoreSignals.size(); ++i) {
    if (!slot.Installed[i]) continue;
    RestoreSlot* later = nullptr;
    for (std::size_t n = position + 1; n < OrderLength && later == nullptr; ++n) {
      RestoreSlot& candidate = Slots[static_cast<std::size_t>(Order[n])];
      if (candidate.Installed[i]) later = &candidate;
    }
    if (later != nullptr) {
      later->Previous[i] = slot.Previous[i];
    } else {
      ::sigaction(RestoreSignals[i], &slot.Previous[i], nullptr);
    }
    slot.Installed[i] = false;
  }
  slot.InUse = false;
  Forget(armed);
}

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t ending = EndingSignalSet();
  sigprocmask(SIG_BLOCK, &ending, &Before);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &Before, nullptr); }

void EndProgramOnSignals() {
  for (int signal : RestoreSignals) {
    if (std::signal(signal, EndOnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}
