#pragma once
// The one thread a program has besides its own, for a screen that must be
// painted again at once after a repaint signal (common/host/program_signals.h:
// the terminal resized, the program continued after a stop) while the
// program reads no keys and may be busy for long between two paints: the
// generator's banner, while the run reads a large file or waits for another
// run's lock. The program's own thread may then be inside a system call that
// no signal cuts short (a read from a slow disk); this thread is not.
//
// While the thread lives, the repaint signals are held back in the thread
// that made it and taken by the thread, which runs their handler and then
// the paint; every other signal is held back in the thread, so that the
// ending signals go to the program's own thread, which never holds them
// back while it waits. A program that waits for keys needs no such thread:
// its wait ends at a repaint signal (common/host/keys.h).

#include <functional>
#include <memory>

class RepaintThread {
 public:
  // Starts the thread, which calls paint after each repaint signal. A
  // thread or a descriptor that cannot be had is a run-time failure: raises
  // RunError 8 (not enough memory) or 4 (too many open files), with the
  // signal mask as it was. Made and ended on the same thread.
  explicit RepaintThread(std::function<void()> paint);
  // Stops the thread and lets the repaint signals in again.
  ~RepaintThread();
  RepaintThread(const RepaintThread&) = delete;
  RepaintThread& operator=(const RepaintThread&) = delete;

 private:
  struct Running;
  std::unique_ptr<Running> State;
};
