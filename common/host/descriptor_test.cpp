#include "common/host/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The write end of a pipe is closed once the read end sees its end.
bool WriteEndClosed(int readEnd) {
  char byte = 0;
  return read(readEnd, &byte, 1) == 0;
}

struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(Ends, O_CLOEXEC | O_NONBLOCK), 0); }
  ~Pipe() { close(Ends[0]); }
  int Ends[2] = {-1, -1};
};

TEST(Descriptor, ClosesWhenItGoesAndHandsItOnWhenMoved) {
  Pipe gone;
  { const Descriptor held(gone.Ends[1]); }
  EXPECT_TRUE(WriteEndClosed(gone.Ends[0]));

  Pipe moved;
  Descriptor first(moved.Ends[1]);
  Descriptor second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(first.Get(), -1);
  ASSERT_EQ(second.Get(), moved.Ends[1]);
  EXPECT_EQ(write(second.Get(), "x", 1), 1) << "still open";

  // Assigned over, a descriptor closes the one it held.
  Pipe replaced;
  Descriptor third(replaced.Ends[1]);
  third = std::move(second);
  EXPECT_TRUE(WriteEndClosed(replaced.Ends[0]));
  char byte = 0;
  EXPECT_EQ(read(moved.Ends[0], &byte, 1), 1);
  EXPECT_FALSE(WriteEndClosed(moved.Ends[0])) << "the moved one stays open";
  EXPECT_EQ(third.Close(), 0);
  EXPECT_FALSE(third.IsOpen());
  EXPECT_TRUE(WriteEndClosed(moved.Ends[0]));
  EXPECT_EQ(third.Close(), 0) << "nothing left to close";
}

TEST(Descriptor, AFailedCloseIsAnsweredAndTheDescriptorLetGo) {
  Pipe pipe;
  Descriptor held(pipe.Ends[1]);
  ASSERT_EQ(close(pipe.Ends[1]), 0);  // closed behind its back
  EXPECT_EQ(held.Close(), EBADF);
  EXPECT_FALSE(held.IsOpen());
}

}  // namespace
