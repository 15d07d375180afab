#include "common/host/retried_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// A signal caught without SA_RESTART, sent to the test's thread again and
// again while it lives: every slow call the thread makes meanwhile is
// interrupted, as a repaint signal interrupts the programs.
std::atomic<int> Caught{0};

class SignalStorm {
 public:
  SignalStorm() : Target(pthread_self()) {
    struct sigaction action {};
    action.sa_handler = [](int) { Caught.fetch_add(1); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the call ends with EINTR
    sigaction(SIGUSR1, &action, &Before);
    Sender = std::thread([this] {
      while (!Done.load()) {
        pthread_kill(Target, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~SignalStorm() {
    Done.store(true);
    Sender.join();
    sigaction(SIGUSR1, &Before, nullptr);
  }
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;

 private:
  pthread_t Target;
  struct sigaction Before {};
  std::atomic<bool> Done{false};
  std::thread Sender;
};

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// The bytes come slowly, in pieces, and the reader is interrupted again
// and again while it waits: it ends with every byte, in order.
TEST(RetriedCalls, AReadInterruptedAgainAndAgainGetsEveryByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::vector<std::uint8_t> sent = Pattern(200000);
  std::thread writer([&] {
    for (std::size_t at = 0; at < sent.size(); at += 20000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(write(ends[1], sent.data() + at, 20000), 20000);
    }
    close(ends[1]);
  });
  std::vector<std::uint8_t> got(sent.size() + 10);
  Transfer read;
  {
    const SignalStorm storm;
    // The storm does interrupt a plain read: of a pipe nobody writes to,
    // which nothing else ends.
    int silent[2];
    ASSERT_EQ(pipe(silent), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(::read(silent[0], &byte, 1), -1);
    EXPECT_EQ(errno, EINTR);
    close(silent[0]);
    close(silent[1]);
    read = ReadFully(ends[0], got);
  }
  writer.join();
  close(ends[0]);
  EXPECT_EQ(read.Errno, 0);
  ASSERT_EQ(read.Done, sent.size()) << "fewer only at the end";
  got.resize(read.Done);
  EXPECT_TRUE(got == sent);
  EXPECT_GT(Caught.load(), 0);
}

// A writer that must wait for a slow reader, interrupted meanwhile, goes
// on from where each interrupted write stopped.
TEST(RetriedCalls, AWriteInterruptedAgainAndAgainPutsEveryByteOnce) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::vector<std::uint8_t> sent = Pattern(1 << 20);
  std::vector<std::uint8_t> received;
  std::thread reader([&] {
    std::uint8_t block[4096];
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      const ssize_t got = ::read(ends[0], block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      received.insert(received.end(), block, block + got);
    }
  });
  Transfer written;
  {
    const SignalStorm storm;
    written = WriteFully(ends[1], sent);
  }
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(written.Errno, 0);
  EXPECT_EQ(written.Done, sent.size());
  EXPECT_TRUE(received == sent);
}

// Writes at an offset and in one piece; a read at the end of a file stops
// there; a failure is answered with the host's error number.
TEST(RetriedCalls, TransfersAtAnOffsetAndTheirFailures) {
  char name[] = "/tmp/vespera-retried-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  const std::vector<std::uint8_t> record = Pattern(102);
  EXPECT_EQ(WriteFullyAt(fd, record, 1000).Done, record.size());
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0) << "the position stays";
  EXPECT_EQ(WriteOnce(fd, record), static_cast<long>(record.size()));
  std::vector<std::uint8_t> back(2000);
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
  const Transfer all = ReadFully(fd, back);
  EXPECT_EQ(all.Errno, 0);
  EXPECT_EQ(all.Done, 1102u);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin()));
  EXPECT_TRUE(std::equal(record.begin(), record.end(), back.begin() + 1000));
  EXPECT_EQ(SyncDescriptor(fd), 0);
  EXPECT_EQ(TruncateDescriptor(fd, 10), 0);
  EXPECT_EQ(lseek(fd, 0, SEEK_END), 10);
  EXPECT_EQ(CloseDescriptor(fd), 0);

  const Transfer failed = WriteFully(fd, record);
  EXPECT_EQ(failed.Done, 0u);
  EXPECT_EQ(failed.Errno, EBADF);
  EXPECT_EQ(ReadFully(fd, back).Errno, EBADF);
  EXPECT_EQ(CloseDescriptor(fd), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace
