#include "common/host/side_by_side.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>

namespace {

// Every signal blocked on the program's thread while it lives, and so on
// the threads it starts, which take the mask of the thread that starts
// them.
struct SignalsBlocked {
  sigset_t Before{};
  SignalsBlocked() {
    sigset_t all{};
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &Before);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &Before, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
};

// Runs call(i) for every i below count, at most SideBySideMost at once.
// Where the host will not start another thread, the call is made here.
template <typename Call>
void EachOnAThread(std::size_t count, Call call) {
  const SignalsBlocked blocked;
  for (std::size_t first = 0; first < count; first += SideBySideMost) {
    std::vector<std::thread> threads;
    const std::size_t end = std::min<std::size_t>(count, first + SideBySideMost);
    threads.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) {
      try {
        threads.emplace_back(call, i);
      } catch (const std::system_error&) {
        call(i);
      }
    }
    for (std::thread& thread : threads) thread.join();
  }
}

}  // namespace

std::vector<int> SyncSideBySide(std::span<const int> descriptors) {
  std::vector<int> errors(descriptors.size(), 0);
  EachOnAThread(descriptors.size(), [descriptors, &errors](std::size_t i) {
    int result = 0;
    do {
      result = fsync(descriptors[i]);
    } while (result != 0 && errno == EINTR);
    errors[i] = result == 0 ? 0 : errno;
  });
  return errors;
}

void CallSideBySide(std::span<const std::function<void()>> calls) {
  std::vector<std::exception_ptr> failures(calls.size());
  EachOnAThread(calls.size(), [calls, &failures](std::size_t i) {
    try {
      calls[i]();
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void CloseSideBySide(std::span<const int> descriptors) {
  EachOnAThread(descriptors.size(), [descriptors](std::size_t i) { close(descriptors[i]); });
}

Alongside::Alongside(std::function<void()> call) {
  const auto quietly = [call = std::move(call)] {
    try {
      call();
    } catch (...) {
      // Nothing depends on it: the work is left undone.
    }
  };
  const SignalsBlocked blocked;
  try {
    Thread = std::thread(quietly);
  } catch (const std::system_error&) {
    quietly();
  }
}

Alongside::~Alongside() { Wait(); }

Alongside& Alongside::operator=(Alongside&& other) noexcept {
  if (this != &other) {
    Wait();
    Thread = std::move(other.Thread);
  }
  return *this;
}

void Alongside::Wait() {
  if (Thread.joinable()) Thread.join();
}
