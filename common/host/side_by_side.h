#pragma once
// Host calls that wait for the disk, made for several files at once: each
// on a thread of its own, so that the disk takes them together (a flush
// that comes while another is under way is served with it) instead of one
// after the other, each waiting for the last. The threads run with every
// signal blocked: the ending signals (common/host/ending_actions.h) stay
// with the program's own thread. Every call has ended when these return.

#include <functional>
#include <span>
#include <thread>
#include <vector>

// Threads that run at once at most; more descriptors wait for a free one.
constexpr unsigned SideBySideMost = 16;

// fsync of each descriptor. The answer holds, in the same order, the host's
// error number of each (0 for one that went to the disk).
std::vector<int> SyncSideBySide(std::span<const int> descriptors);

// Makes each call on a thread of its own (work that waits for the disk or
// the memory, for several files at once), at most SideBySideMost at once,
// and returns when all have ended. A call that throws ends its own thread
// only; once every call has ended, the exception of the first call (in
// their order) that threw is thrown here.
void CallSideBySide(std::span<const std::function<void()>> calls);

// close of each descriptor, of files only read: the last close of a file
// whose name is gone frees its blocks, which some file systems hand back
// to the disk there and then.
void CloseSideBySide(std::span<const int> descriptors);

// A host call made on a thread of its own while the program goes on with
// its work, every signal blocked on it; the call has ended when the holder
// goes (or Wait returns). Where the host will not start a thread, the call
// is made before the holder is made. A failure of the call ends it quietly:
// it is for work that may as well not be done (nothing depends on it).
class Alongside {
 public:
  Alongside() = default;
  explicit Alongside(std::function<void()> call);
  ~Alongside();
  Alongside(Alongside&& other) noexcept = default;
  Alongside& operator=(Alongside&& other) noexcept;
  Alongside(const Alongside&) = delete;
  Alongside& operator=(const Alongside&) = delete;

  // Waits for the call to end.
  void Wait();

 private:
  std::thread Thread;
};
