#include "common/host/repaint_signals.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

constexpr std::array<int, 2> RepaintSignals = {SIGCONT, SIGWINCH};

// A signal handler can reach nothing else, so this is kept here.
struct RepaintSlot {
  bool InUse = false;
  ContinuedAction OnContinue = nullptr;
  std::array<struct sigaction, RepaintSignals.size()> Previous{};
};

RepaintSlot Slot;
std::atomic<unsigned> Count{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

sigset_t RepaintSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : RepaintSignals) sigaddset(&set, signal);
  return set;
}

void OnRepaintSignal(int signal) {
  const int savedErrno = errno;
  Count.fetch_add(1);
  if (signal == SIGCONT && Slot.OnContinue != nullptr) Slot.OnContinue();
  for (std::size_t i = 0; i < RepaintSignals.size(); ++i) {
    if (RepaintSignals[i] != signal) continue;
    const auto previous = Slot.Previous[i].sa_handler;
    if (previous != SIG_DFL && previous != SIG_IGN && previous != nullptr) previous(signal);
  }
  errno = savedErrno;
}

// Holds both signals back while it lives, so that none finds the handlers
// and the slot half changed.
class RepaintSignalsHeld {
 public:
  RepaintSignalsHeld() {
    const sigset_t set = RepaintSignalSet();
    sigprocmask(SIG_BLOCK, &set, &Before);
  }
  ~RepaintSignalsHeld() { sigprocmask(SIG_SETMASK, &Before, nullptr); }
  RepaintSignalsHeld(const RepaintSignalsHeld&) = delete;
  RepaintSignalsHeld& operator=(const RepaintSignalsHeld&) = delete;

 private:
  sigset_t Before{};
};

void PutBackFormerActions(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    ::sigaction(RepaintSignals[i], &Slot.Previous[i], nullptr);
  }
}

}  // namespace

int ArmRepaintSignals(ContinuedAction onContinue) {
  if (Slot.InUse) return -1;
  const RepaintSignalsHeld held;
  Slot.OnContinue = onContinue;
  struct sigaction handler {};
  handler.sa_handler = OnRepaintSignal;
  handler.sa_mask = RepaintSignalSet();
  // Not restarted: an interrupted wait for a key ends, so that the screen
  // is painted again at once.
  handler.sa_flags = 0;
  for (std::size_t i = 0; i < RepaintSignals.size(); ++i) {
    if (::sigaction(RepaintSignals[i], &handler, &Slot.Previous[i]) != 0) {
      PutBackFormerActions(i);
      Slot.OnContinue = nullptr;
      return -1;
    }
  }
  Slot.InUse = true;
  return 0;
}

void DisarmRepaintSignals(int armed) {
  if (armed != 0 || !Slot.InUse) return;
  const RepaintSignalsHeld held;
  PutBackFormerActions(RepaintSignals.size());
  Slot.OnContinue = nullptr;
  Slot.InUse = false;
}

unsigned RepaintSignalCount() { return Count.load(); }
