#include "common/host/lock_outcome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

// The three answers of a file system that takes no locks, the same for
// flock and fcntl; a lock that is held by another is no such answer.
TEST(LockOutcome, TheAnswersOfAFileSystemWithoutLocks) {
  for (int error : {ENOLCK, EINVAL, EOPNOTSUPP}) EXPECT_TRUE(LocksUnavailableError(error)) << error;
  for (int error : {0, EWOULDBLOCK, EAGAIN, EACCES, EBADF, EINTR, EIO}) {
    EXPECT_FALSE(LocksUnavailableError(error)) << error;
  }
  const LockOutcome none = UnavailableLock(ENOLCK, "/srv/bbs/c/RA/TXT");
  EXPECT_EQ(none.State, LockState::Unavailable);
  EXPECT_EQ(none.Directory, "/srv/bbs/c/RA/TXT");
  EXPECT_EQ(none.SystemText, "No locks available");
  // A relative directory is named from the current one.
  EXPECT_EQ(UnavailableLock(EOPNOTSUPP, "TXT").Directory,
            (std::filesystem::current_path() / "TXT").string());
  EXPECT_EQ(UnavailableLock(EOPNOTSUPP, "TXT").SystemText, "Operation not supported");
}

}  // namespace
