/*
 * Checks the errno mapping in both directions against literal numbers, not the DosError names, so
 * a changed constant fails here too, and checks that a raised error carries its caller's line.
 */
#include "common/host/host_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(DosErrorOfTest, HostErrorNumbersMapOntoDosNumbers) {
  const struct {
    int Errno;
    int Reading;
    int Writing;
  } cases[] = {
      {ENOENT, 2, 2},       {ENOTDIR, 3, 3},   {ENAMETOOLONG, 3, 3}, {ELOOP, 3, 3},
      {EMFILE, 4, 4},       {ENFILE, 4, 4},    {EACCES, 5, 5},       {EPERM, 5, 5},
      {EISDIR, 5, 5},       {EBADF, 6, 6},     {ENOMEM, 8, 8},       {EEXIST, 80, 80},
      {EROFS, 150, 150},    {ENOSPC, 101, 101},
      // Everything else is a read or a write error, by direction.
      {EIO, 100, 101},      {EFBIG, 100, 101}, {EDQUOT, 100, 101},  {EINVAL, 100, 101},
      {0, 100, 101},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosErrorOf(c.Errno, HostIo::Read), c.Reading) << c.Errno;
    EXPECT_EQ(DosErrorOf(c.Errno, HostIo::Write), c.Writing) << c.Errno;
  }
}

TEST(RaiseHostErrorTest, RaisesTheMappedNumberAtTheCallersPosition) {
  // The raising call stands two lines below this one, and its default SourcePlace takes that line;
  // a line added between them breaks the match.
  const int line = __LINE__ + 2;
  try {
    RaiseHostError(EROFS, HostIo::Write);
    FAIL() << "nothing raised";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Code, 150);
    EXPECT_EQ(error.Location.Offset, line);
  }
}

}  // namespace
