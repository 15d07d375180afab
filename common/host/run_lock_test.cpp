#include "common/host/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/drive_mapping.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

class RunLockTest : public ::testing::Test {
 protected:
  // Made in mixed case while the tests ask for RA\TXT, so they also need the resolver to match
  // names whatever their case.
  void SetUp() override { fs::create_directories(Root / "Ra" / "Txt"); }
  // The order of these members counts: Root is initialised from Temp, and the mapping from Root.
  TempTree Temp{"vespera-run-lock"};
  fs::path Root = Temp.Root;
  DriveMapping DriveC{'C', Root};
};

// Another run's lock, held by a descriptor of its own as another process's
// would be.
struct OtherRun {
  explicit OtherRun(const fs::path& dir) : Fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
    // LOCK_NB makes a held lock show as Held == false at once instead of hanging the test.
    Held = Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~OtherRun() {
    if (Fd >= 0) close(Fd);
  }
  int Fd;
  bool Held = false;
};

TEST_F(RunLockTest, OneRunAtATime) {
  RunLock first;
  ASSERT_EQ(LockRunDirectory(first, "C:\\RA\\TXT\\", std::chrono::milliseconds(0)).State,
            LockState::Taken);
  EXPECT_TRUE(first.Held());
  {
    // Held: another taker fails.
    const OtherRun other(Root / "Ra" / "Txt");
    EXPECT_FALSE(other.Held);
  }
  first.Release();
  EXPECT_FALSE(first.Held());
  const OtherRun other(Root / "Ra" / "Txt");
  EXPECT_TRUE(other.Held);
  // Nothing was created for the lock.
  EXPECT_TRUE(fs::is_empty(Root / "Ra" / "Txt"));
}

TEST_F(RunLockTest, ASecondRunWaitsForTheFirstAndGivesUpAfterItsWait) {
  auto other = std::make_unique<OtherRun>(Root / "Ra" / "Txt");
  ASSERT_TRUE(other->Held);
  RunLock lock;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LockRunDirectory(lock, "C:\\RA\\TXT", std::chrono::milliseconds(200)).State,
            LockState::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_FALSE(lock.Held());
  // Let go while the second one waits: it gets the lock.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    other.reset();
  });
  EXPECT_EQ(LockRunDirectory(lock, "C:\\RA\\TXT", std::chrono::seconds(10)).State,
            LockState::Taken);
  release.join();
  EXPECT_TRUE(lock.Held());
}

// Two runs at once never both hold the lock: the second run's own taking
// of it finds it held by the first (a lock two could share would let both
// write the same bulletins and import the same call).
TEST_F(RunLockTest, TwoRunsNeverBothHoldIt) {
  RunLock first;
  ASSERT_EQ(LockRunDirectory(first, "C:\\RA\\TXT", std::chrono::milliseconds(0)).State,
            LockState::Taken);
  RunLock second;
  EXPECT_EQ(LockRunDirectory(second, "C:\\RA\\TXT", std::chrono::milliseconds(0)).State,
            LockState::Busy);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(LockRunDirectory(second, "C:\\RA\\TXT", std::chrono::milliseconds(0)).State,
            LockState::Taken);
}

TEST_F(RunLockTest, ADirectoryThatIsNotThereRaisesNamingIt) {
  RunLock lock;
  try {
    LockRunDirectory(lock, "C:\\RA\\NONE\\", std::chrono::milliseconds(0));
    FAIL() << "nothing raised";
  } catch (const RunError& error) {
    // 2 is ENOENT, the errno of the failed open.
    EXPECT_EQ(error.Code, 2);
    EXPECT_NE(error.HostPath.find("NONE"), std::string::npos);
  }
}

}  // namespace
