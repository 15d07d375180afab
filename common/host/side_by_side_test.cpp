/*
 * Exercises the side-by-side host calls and the Alongside holder with real files, a pipe and real
 * threads. The sets are larger than SideBySideMost, so some calls have to wait for a free thread,
 * and results are compared by position to show that order survives. BlockedSignals is read before
 * and after the calls to show that the program's own signal mask comes back unchanged, and inside
 * a call to show what its thread blocks. Atomic flags and counters carry progress between the
 * threads.
 */
#include "common/host/side_by_side.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// F_GETFD changes nothing and fails with EBADF once the number is closed. The answer holds only
// while no later open has been given the same number.
bool IsOpen(int descriptor) { return fcntl(descriptor, F_GETFD) != -1; }

// The signal mask of the program's thread, as a list of the signals blocked.
std::vector<int> BlockedSignals() {
  sigset_t mask{};
  // With no new set given, the first argument is ignored and the mask is only read.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  std::vector<int> blocked;
  for (int signal = 1; signal < 32; ++signal) {
    if (sigismember(&mask, signal) == 1) blocked.push_back(signal);
  }
  return blocked;
}

// More files than run at once, and descriptors that cannot be flushed
// among them: each answer in its own place.
TEST(SideBySide, EachDescriptorFlushedWithItsOwnAnswer) {
  TempTree temp("vespera-side-by-side");
  std::vector<int> descriptors;
  std::vector<int> expected;
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeEnds), 0);
  // 2 * 16 + 3 makes 35 entries; indexes 5 and 17 are the ones that fail, which leaves 33 real
  // files.
  for (unsigned i = 0; i < 2 * SideBySideMost + 3; ++i) {
    const fs::path file = temp.Root / ("F" + std::to_string(i));
    WriteFileBytes(file, std::string(1000 + i, 'x'));
    if (i == 5) {
      descriptors.push_back(-1);  // no file at all
      expected.push_back(EBADF);
    } else if (i == SideBySideMost + 1) {
      descriptors.push_back(pipeEnds[1]);  // a pipe holds nothing for the disk
      expected.push_back(EINVAL);
    } else {
      descriptors.push_back(open(file.c_str(), O_WRONLY | O_APPEND));
      ASSERT_GE(descriptors.back(), 0);
      expected.push_back(0);
    }
  }
  sigset_t usr1{};
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  // With SIGUSR1 blocked beforehand, a mask put back to empty instead of to its earlier value
  // would show in the comparisons below.
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  const std::vector<int> maskBefore = BlockedSignals();

  EXPECT_EQ(SyncSideBySide(descriptors), expected);
  EXPECT_EQ(BlockedSignals(), maskBefore);

  std::vector<int> files;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    if (expected[i] == 0) files.push_back(descriptors[i]);
  }
  for (const int file : files) EXPECT_TRUE(IsOpen(file));
  CloseSideBySide(files);
  for (const int file : files) EXPECT_FALSE(IsOpen(file)) << file;
  EXPECT_EQ(BlockedSignals(), maskBefore);
  pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(SideBySide, NoDescriptorsNoCalls) {
  EXPECT_TRUE(SyncSideBySide({}).empty());
  CloseSideBySide({});
}

TEST(Alongside, TheCallRunsOnAThreadOfItsOwnWithSignalsBlockedAndHasEndedWhenTheHolderGoes) {
  const std::thread::id self = std::this_thread::get_id();
  const std::vector<int> maskBefore = BlockedSignals();
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::atomic<bool> ended{false};
  std::thread::id where;
  std::vector<int> blockedThere;
  {
    const Alongside beside([&] {
      where = std::this_thread::get_id();
      // The plain variables need no lock: they are written here and read only after the holder has
      // waited for the thread.
      blockedThere = BlockedSignals();
      started = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ended = true;
    });
    // The program goes on while the call runs.
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Cannot race: the call loops until release is set below.
    EXPECT_FALSE(ended);
    EXPECT_EQ(BlockedSignals(), maskBefore);
    // Must come before the scope closes, since the holder's destructor waits for the call and
    // would otherwise never return.
    release = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_NE(where, self);
  // Every signal below 32 that can be blocked: all but SIGKILL and SIGSTOP.
  std::vector<int> every;
  for (int signal = 1; signal < 32; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) every.push_back(signal);
  }
  EXPECT_EQ(blockedThere, every);
}

TEST(Alongside, AFailingCallEndsQuietlyAndAMovedHolderWaitsForItsOwn) {
  {
    // An exception that left the thread's function would end the whole program through
    // std::terminate.
    const Alongside failing([] { throw std::runtime_error("left undone"); });
  }
  std::atomic<int> done{0};
  Alongside first([&done] { ++done; });
  Alongside second([&done] { ++done; });
  first = std::move(second);  // waits for the first call, takes the second
  // The second call may have ended too, so the count is 1 or 2 here; only Wait makes it exactly 2.
  EXPECT_GE(done.load(), 1);
  first.Wait();
  EXPECT_EQ(done.load(), 2);
  first.Wait();  // waiting again waits for nothing
  Alongside none;
  none.Wait();
}

TEST(SideBySide, EveryCallRunsAndTheFirstFailureInOrderComesBack) {
  std::vector<std::atomic<int>> ran(2 * SideBySideMost + 1);
  std::vector<std::function<void()>> calls;
  for (std::size_t i = 0; i < ran.size(); ++i) {
    calls.emplace_back([&ran, i] {
      ++ran[i];
      // Two calls throw, so the answer must be call 4 even when call 9 fails sooner.
      if (i == 4 || i == 9) throw std::runtime_error("call " + std::to_string(i));
    });
  }
  std::string caught;
  try {
    CallSideBySide(calls);
  } catch (const std::runtime_error& failure) {
    caught = failure.what();
  }
  EXPECT_EQ(caught, "call 4");
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i].load(), 1) << i;
  CallSideBySide({});
}

}  // namespace
