#include "common/host/path_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/host/guarded_open.h"
#include "common/host/kept_directories.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

class PathWalkTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(Root / "Target" / "real.his", "history"); }
  std::string At(const std::string& relative) const { return (Root / relative).string(); }

  TempTree Temp{"vespera-path-walk"};
  fs::path Root = Temp.Root;
};

// What the open file holds (up to 31 bytes); the file is closed.
std::string ContentOf(const HostOpen& opened) {
  char bytes[32] = {};
  const ssize_t got = read(opened.Fd, bytes, sizeof bytes - 1);
  close(opened.Fd);
  return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

void ExpectRefused(const WalkedPath& walked, const std::string& link, const std::string& reason) {
  EXPECT_TRUE(walked.Refused);
  EXPECT_EQ(walked.RefusedLink, link);
  EXPECT_EQ(walked.Reason, reason);
  EXPECT_FALSE(Reached(walked));
  EXPECT_FALSE(walked.Directory.IsOpen());
}

// The rule of the last name holds for every directory on the way: the link
// is followed only when it is ours or root's and no other user could have
// replaced it.
TEST_F(PathWalkTest, ALinkOnTheWayIsFollowedOnlyWhenItCanBeTrusted) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners can only be made by root";
  const struct {
    const char* Dir;
    unsigned DirMode;
    uid_t Owner;
    const char* Refusal;  // null: followed
  } cases[] = {
      {"own", 0755, 0, nullptr},
      {"sticky", 01777, 0, nullptr},
      {"group", 0775, 0, nullptr},
      {"open", 0777, 0, LinkInOpenDirectory},
      {"other", 0755, Nobody, LinkOfAnotherUser},
      {"othersticky", 01777, Nobody, LinkOfAnotherUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dir);
    fs::create_directories(Root / c.Dir);
    fs::permissions(Root / c.Dir, fs::perms(c.DirMode));
    const fs::path link = Root / c.Dir / "LOG";
    fs::create_directory_symlink(Root / "Target", link);
    ASSERT_EQ(lchown(link.c_str(), c.Owner, c.Owner), 0);
    const std::string path = (link / "real.his").string();

    const WalkedPath walked = WalkHostPath(path);
    EXPECT_EQ(walked.HostPath, path);
    if (c.Refusal == nullptr) {
      ASSERT_TRUE(Reached(walked));
      EXPECT_TRUE(walked.Exists);
      EXPECT_TRUE(walked.Status.IsRegularFile);
      EXPECT_EQ(walked.TargetPath, path);
      EXPECT_EQ(walked.Name, "real.his");
    } else {
      ExpectRefused(walked, link.string(), c.Refusal);
    }
  }
}

// A link's text is walked by the same rule: a trusted link that leads
// through a planted one is refused, naming the planted one where it is.
TEST_F(PathWalkTest, TheLinksInALinksTextAreJudgedToo) {
  fs::create_directories(Root / "Own");
  fs::create_directories(Root / "Open");
  fs::permissions(Root / "Open", fs::perms(0777));
  fs::create_directory_symlink(Root / "Target", Root / "Open" / "PLANTED");
  fs::create_directory_symlink(Root / "Open" / "PLANTED", Root / "Own" / "LINK");
  const WalkedPath walked = WalkHostPath(At("Own/LINK/real.his"));
  ExpectRefused(walked, At("Open/PLANTED"), LinkInOpenDirectory);
  EXPECT_EQ(walked.HostPath, At("Own/LINK/real.his"));
}

// Links of our own: texts relative to the link's directory or absolute,
// links to links, a link at the last name (whose target the opens use),
// loops and links to nothing.
TEST_F(PathWalkTest, LinkTextsChainsAndLoops) {
  fs::create_directories(Root / "Deep" / "Er");
  fs::create_directory_symlink("../../Target", Root / "Deep" / "Er" / "UP");
  fs::create_directory_symlink(Root / "Deep" / "Er" / "UP", Root / "CHAIN");
  fs::create_symlink("CHAIN/real.his", Root / "FILE");
  fs::create_directory_symlink(Root / "B", Root / "A");
  fs::create_directory_symlink(Root / "A", Root / "B");
  fs::create_directory_symlink(Root / "Nowhere", Root / "DANGLING");
  const struct {
    const char* Path;
    const char* Target;  // relative to the root; null: not reached
    bool Missing;
    int Errno;
  } cases[] = {
      {"Deep/Er/UP/real.his", "Deep/Er/UP/real.his", false, 0},
      {"CHAIN/real.his", "CHAIN/real.his", false, 0},
      {"FILE", "CHAIN/real.his", false, 0},
      {"A/real.his", nullptr, false, ELOOP},
      {"DANGLING/real.his", nullptr, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const WalkedPath walked = WalkHostPath(At(c.Path));
    EXPECT_EQ(walked.HostPath, At(c.Path));
    EXPECT_FALSE(walked.Refused);
    EXPECT_EQ(walked.DirectoryMissing, c.Missing);
    EXPECT_EQ(walked.Errno, c.Errno);
    if (c.Target != nullptr) {
      ASSERT_TRUE(Reached(walked));
      EXPECT_EQ(walked.TargetPath, At(c.Target));
      const HostOpen opened = OpenRegularFile(walked, O_RDONLY);
      ASSERT_GE(opened.Fd, 0);
      EXPECT_EQ(ContentOf(opened), "history");
    } else {
      EXPECT_FALSE(Reached(walked));
    }
  }
}

// The file is opened in the directory the walk holds: a directory on the
// way that is replaced by a link after the walk is not walked again, and
// the open finds the file where the walk found it.
TEST_F(PathWalkTest, NothingOnTheWayIsLookedAtAgainByTheOpen) {
  WriteFileBytes(Root / "Other" / "real.his", "planted");
  const WalkedPath walked = WalkHostPath(At("Target/real.his"));
  ASSERT_TRUE(Reached(walked));
  fs::rename(Root / "Target", Root / "Moved");
  fs::create_directory_symlink(Root / "Other", Root / "Target");
  const HostOpen opened = OpenRegularFile(walked, O_RDONLY);
  ASSERT_GE(opened.Fd, 0);
  EXPECT_EQ(ContentOf(opened), "history");
}

// The descriptors this process holds.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Within a run the directories on the way are walked once: a later walk
// of the same path goes on from the kept directory, even after another
// user has replaced it by a link, and the run's end lets every kept one go.
// Outside a run every walk starts again and judges the link.
TEST_F(PathWalkTest, ARunsWalksGoOnFromTheDirectoriesKeptForIt) {
  fs::create_directories(Root / "Open" / "Log");
  fs::permissions(Root / "Open", fs::perms(0777));
  WriteFileBytes(Root / "Open" / "Log" / "INB1.HIS", "history");
  const std::string path = At("Open/Log/INB1.HIS");
  const std::size_t before = OpenDescriptors();
  {
    const KeptDirectories run;
    ASSERT_TRUE(Reached(WalkHostPath(path)));
    fs::rename(Root / "Open" / "Log", Root / "Open" / "Log.real");
    fs::create_directory_symlink(Root / "Target", Root / "Open" / "Log");
    const WalkedPath again = WalkHostPath(path);
    ASSERT_TRUE(Reached(again));
    EXPECT_EQ(again.TargetPath, path);
    const HostOpen opened = OpenRegularFile(again, O_RDONLY);
    ASSERT_GE(opened.Fd, 0);
    close(opened.Fd);
  }
  EXPECT_EQ(OpenDescriptors(), before) << "the run's end let a kept directory stay open";
  ExpectRefused(WalkHostPath(path), At("Open/Log"), LinkInOpenDirectory);
}

// Directories kept by walks of one effective user are not those of
// another: a walk made after the user changes starts again.
TEST_F(PathWalkTest, KeptDirectoriesAreOnlyThoseOfTheEffectiveUser) {
  if (geteuid() != 0) GTEST_SKIP() << "the effective user can only be changed by root";
  fs::create_directories(Root / "Open" / "Log");
  fs::permissions(Root / "Open", fs::perms(0777));
  WriteFileBytes(Root / "Open" / "Log" / "INB1.HIS", "history");
  const std::string path = At("Open/Log/INB1.HIS");
  const fs::path root = Root;
  const pid_t child = fork();
  if (child == 0) {
    const KeptDirectories run;
    if (!Reached(WalkHostPath(path))) _exit(2);
    std::error_code error;
    fs::rename(root / "Open" / "Log", root / "Open" / "Log.real", error);
    fs::create_directory_symlink(root / "Target", root / "Open" / "Log", error);
    if (error) _exit(3);
    if (!Reached(WalkHostPath(path))) _exit(4);
    if (seteuid(Nobody) != 0) _exit(5);
    _exit(WalkHostPath(path).Refused ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step of that number came out otherwise";
}

}  // namespace
