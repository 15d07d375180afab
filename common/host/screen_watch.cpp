#include "common/host/screen_watch.h"

#include <pthread.h>

namespace {

sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

}  // namespace

ScreenWatch::ScreenWatch(TerminalScreen& screen) : Screen(screen) {
  const sigset_t watched = WatchedSignals();
  pthread_sigmask(SIG_BLOCK, &watched, &Before);
  // The watch's thread starts with every signal held back: it inherits the
  // mask in force when it is made.
  sigset_t all;
  sigfillset(&all);
  sigset_t held;
  pthread_sigmask(SIG_SETMASK, &all, &held);
  Watcher = std::thread([this] { Watch(); });
  pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

ScreenWatch::~ScreenWatch() {
  Stopping.store(true);
  // Wakes the thread from its wait; it then sees that it is to stop.
  pthread_kill(Watcher.native_handle(), SIGWINCH);
  Watcher.join();
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
}

void ScreenWatch::Watch() {
  const sigset_t watched = WatchedSignals();
  for (;;) {
    int signal = 0;
    if (sigwait(&watched, &signal) != 0) continue;
    if (Stopping.load()) return;
    // A terminal that has gone away refuses the bytes; the program goes on
    // without it.
    Screen.RepaintShown();
    Count.fetch_add(1);
  }
}
