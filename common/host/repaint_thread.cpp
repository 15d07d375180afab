#include "common/host/repaint_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "common/host/host_error.h"
#include "common/host/program_signals.h"
#include "common/run_error.h"

struct RepaintThread::Running {
  std::function<void()> Paint;
  // Written to once, at the end: the thread's wait then ends.
  int StopRead = -1;
  int StopWrite = -1;
  std::thread Thread;
  // The repaint signals held back in the thread that made this one.
  std::optional<SignalsHeld> HeldThere;

  void ClosePipe() {
    if (StopRead >= 0) ::close(StopRead);
    if (StopWrite >= 0) ::close(StopWrite);
    StopRead = StopWrite = -1;
  }

  void Run() const {
    for (;;) {
      std::array<struct pollfd, 2> ready{};
      ready[0].fd = RepaintWake();
      ready[0].events = POLLIN;
      ready[1].fd = StopRead;
      ready[1].events = POLLIN;
      // The repaint signals' handler runs here, inside the wait.
      const int n = ::poll(ready.data(), ready.size(), -1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || ready[1].revents != 0) return;
      if ((ready[0].revents & POLLIN) == 0) continue;
      ClearRepaintWake();
      try {
        // A terminal that has gone away refuses the bytes; the program
        // goes on without it, and meets a shortage of memory on its own.
        Paint();
      } catch (...) {
      }
    }
  }
};

RepaintThread::RepaintThread(std::function<void()> paint) : State(std::make_unique<Running>()) {
  State->Paint = std::move(paint);
  if (!TakeRepaintSignals()) throw RunError(DosError::TooManyOpenFiles);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) RaiseHostError(errno, HostIo::Read);
  State->StopRead = fds[0];
  State->StopWrite = fds[1];
  {
    // The thread starts with the mask in force: every signal held back but
    // the repaint signals.
    const SignalsHeld held(HeldSignals::EveryButRepaint);
    try {
      State->Thread = std::thread([running = State.get()] { running->Run(); });
    } catch (const std::system_error&) {
      State->ClosePipe();
      throw RunError(DosError::NotEnoughMemory);
    } catch (...) {
      State->ClosePipe();
      throw;
    }
  }
  State->HeldThere.emplace(HeldSignals::Repaint);
}

RepaintThread::~RepaintThread() {
  const char stop = 's';
  while (::write(State->StopWrite, &stop, 1) < 0 && errno == EINTR) {
  }
  State->Thread.join();
  State->ClosePipe();
  State->HeldThere.reset();
}
