#pragma once
// For a program that shows its screen while it works and reads no keys
// (the generator's banner): while a watch lives, the screen holder's
// terminal is painted again, whole, as soon as the terminal is resized or
// the program is continued after a stop, not only at the holder's next
// Show, which may be long in coming while the program reads a large file
// or waits for another run's lock.
//
// A thread of the watch's own waits for SIGWINCH and SIGCONT and then has
// the holder paint again what it last showed (TerminalScreen::RepaintShown;
// while the terminal is smaller than 80 x 24, the line that says so). The
// two signals are held back in the thread that makes the watch from then
// on, so that they never interrupt the program's own waits, and every
// signal is held back in the watch's thread, so that the ending signals
// still go to the program's thread and its holds. At the watch's end the
// thread is stopped and the signal mask the making thread had comes back.
//
// A program that reads keys repaints in its wait for a key instead
// (common/host/keys.h) and needs no watch.

#include <atomic>
#include <thread>

#include <signal.h>

#include "common/host/terminal.h"

class ScreenWatch {
 public:
  explicit ScreenWatch(TerminalScreen& screen);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // How often the watch has painted the screen again.
  unsigned Repaints() const { return Count.load(); }

 private:
  void Watch();

  TerminalScreen& Screen;
  sigset_t Before{};
  std::atomic<bool> Stopping{false};
  std::atomic<unsigned> Count{0};
  std::thread Watcher;
};
