#include "common/host/continued.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace {

// A signal handler can reach nothing else, so this is kept here.
struct ContinuedSlot {
  bool InUse = false;
  ContinuedAction Action = nullptr;
  struct sigaction Previous {};
};

ContinuedSlot Slot;
std::atomic<unsigned> Count{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

void OnContinued(int signal) {
  const int savedErrno = errno;
  Count.fetch_add(1);
  if (Slot.Action != nullptr) Slot.Action();
  const auto previous = Slot.Previous.sa_handler;
  if (previous != SIG_DFL && previous != SIG_IGN && previous != nullptr) previous(signal);
  errno = savedErrno;
}

}  // namespace

int ArmContinuedAction(ContinuedAction action) {
  if (action == nullptr || Slot.InUse) return -1;
  Slot.Action = action;
  struct sigaction handler {};
  handler.sa_handler = OnContinued;
  sigemptyset(&handler.sa_mask);
  // Not restarted: an interrupted wait for a key ends, so that the screen
  // is painted again at once.
  handler.sa_flags = 0;
  if (::sigaction(SIGCONT, &handler, &Slot.Previous) != 0) return -1;
  Slot.InUse = true;
  return 0;
}

void DisarmContinuedAction(int armed) {
  if (armed != 0 || !Slot.InUse) return;
  // No SIGCONT may find the handler gone and the action still set, or the
  // other way round.
  sigset_t continued;
  sigset_t before;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  sigprocmask(SIG_BLOCK, &continued, &before);
  ::sigaction(SIGCONT, &Slot.Previous, nullptr);
  Slot.Action = nullptr;
  Slot.InUse = false;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

unsigned ContinuedCount() { return Count.load(); }
