#include "common/host/guarded_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

class GuardedOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "links of other owners can only be made by root";
    WriteFileBytes(Root / "Target" / "real.his", "history");
  }
  // A link named name in dir (made with mode dirMode) to the real file,
  // owned by owner.
  std::string LinkIn(const std::string& dir, unsigned dirMode, uid_t owner) {
    fs::create_directories(Root / dir);
    fs::permissions(Root / dir, fs::perms(dirMode));
    const fs::path link = Root / dir / "INB1.HIS";
    fs::create_symlink(Root / "Target" / "real.his", link);
    EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
    return link.string();
  }

  TempTree Temp{"vespera-guarded-open"};
  fs::path Root = Temp.Root;
};

// The kernel's rule for links in shared directories, applied by the
// program itself: the owner must be us or root, and nobody else may
// replace the link (no directory writable by all without the sticky bit).
TEST_F(GuardedOpenTest, ALinkIsFollowedOnlyWhenItCanBeTrusted) {
  const struct {
    const char* Dir;
    unsigned DirMode;
    uid_t Owner;
    const char* Refusal;  // null: followed
  } cases[] = {
      {"own", 0755, 0, nullptr},
      {"sticky", 01777, 0, nullptr},
      {"group", 0775, 0, nullptr},
      {"open", 0777, 0, "symbolic link in a directory anyone may change"},
      {"other", 0755, 65534, "symbolic link owned by another user"},
      {"othersticky", 01777, 65534, "symbolic link owned by another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dir);
    const std::string link = LinkIn(c.Dir, c.DirMode, c.Owner);
    const HostOpen opened = OpenRegularFile(WalkHostPath(link), O_RDWR);
    if (c.Refusal == nullptr) {
      ASSERT_GE(opened.Fd, 0);
      EXPECT_EQ(opened.HostPath, (Root / "Target" / "real.his").string());
      close(opened.Fd);
    } else {
      EXPECT_EQ(opened.Fd, -1);
      EXPECT_TRUE(opened.Refused);
      EXPECT_EQ(opened.HostPath, link);
      EXPECT_EQ(opened.Reason, c.Refusal);
    }
    EXPECT_EQ(WalkHostPath(link).Refused, c.Refusal != nullptr);
  }
  EXPECT_EQ(ReadFileBytes(Root / "Target" / "real.his"), "history");
}

TEST_F(GuardedOpenTest, LinksToLinksAreEachJudgedAndLoopsEnd) {
  // A trusted link to an untrusted one: the second is refused.
  fs::create_directories(Root / "Mid");
  fs::create_symlink(Root / "Target" / "real.his", Root / "Mid" / "planted");
  ASSERT_EQ(lchown((Root / "Mid" / "planted").c_str(), 65534, 65534), 0);
  fs::create_symlink(Root / "Mid" / "planted", Root / "INB1.HIS");
  const HostOpen chained = OpenRegularFile(WalkHostPath((Root / "INB1.HIS").string()), O_RDONLY);
  EXPECT_TRUE(chained.Refused);
  EXPECT_EQ(chained.HostPath, (Root / "Mid" / "planted").string());
  // Relative links are seen from their own directory.
  fs::create_symlink("../Target/real.his", Root / "Mid" / "relative");
  const HostOpen relative = OpenRegularFile(WalkHostPath((Root / "Mid" / "relative").string()), O_RDONLY);
  ASSERT_GE(relative.Fd, 0);
  close(relative.Fd);
  // Two links pointing at each other.
  fs::create_symlink(Root / "B", Root / "A");
  fs::create_symlink(Root / "A", Root / "B");
  const HostOpen loop = OpenRegularFile(WalkHostPath((Root / "A").string()), O_RDONLY);
  EXPECT_EQ(loop.Fd, -1);
  EXPECT_FALSE(loop.Refused);
  EXPECT_EQ(loop.Errno, ELOOP);
}

TEST_F(GuardedOpenTest, OnlyRegularFilesAreOpenedAndNothingWaits) {
  ASSERT_EQ(mkfifo((Root / "fifo").c_str(), 0666), 0);
  fs::create_directories(Root / "dir");
  const struct {
    std::string Path;
    bool Refused;
    int Errno;
  } cases[] = {
      {(Root / "fifo").string(), true, 0},
      {"/dev/null", true, 0},
      {(Root / "dir").string(), false, EISDIR},
      {(Root / "missing").string(), false, ENOENT},
  };
  for (const auto& c : cases) {
    for (const int access : {O_RDONLY, O_WRONLY, O_RDWR}) {
      const HostOpen opened = OpenRegularFile(WalkHostPath(c.Path), access);
      EXPECT_EQ(opened.Fd, -1) << c.Path;
      EXPECT_EQ(opened.Refused, c.Refused) << c.Path;
      EXPECT_EQ(opened.Errno, c.Errno) << c.Path;
      if (c.Refused) {
        EXPECT_EQ(opened.Reason, NotARegularFile);
      }
    }
  }
  // A regular file is opened, and reads and writes wait as usual.
  const HostOpen real = OpenRegularFile(WalkHostPath((Root / "Target" / "real.his").string()), O_RDONLY);
  ASSERT_GE(real.Fd, 0);
  EXPECT_EQ(fcntl(real.Fd, F_GETFL) & O_NONBLOCK, 0);
  close(real.Fd);
}

TEST_F(GuardedOpenTest, CreateNeverOpensWhatIsThere) {
  // Whatever stands under the name, the create leaves it: the caller is told
  // that something exists.
  ASSERT_EQ(mkfifo((Root / "fifo").c_str(), 0666), 0);
  fs::create_symlink(Root / "Target" / "new.his", Root / "own-dangling");
  fs::create_symlink(Root / "Target" / "planted.his", Root / "their-dangling");
  ASSERT_EQ(lchown((Root / "their-dangling").c_str(), 65534, 65534), 0);

  EXPECT_EQ(CreateRegularFile(WalkHostPath((Root / "fifo").string()), O_RDWR).Errno, EEXIST);
  EXPECT_EQ(CreateRegularFile(WalkHostPath((Root / "Target" / "real.his").string()), O_RDWR).Errno, EEXIST);
  EXPECT_EQ(ReadFileBytes(Root / "Target" / "real.his"), "history");
  EXPECT_TRUE(CreateRegularFile(WalkHostPath((Root / "their-dangling").string()), O_RDWR).Refused);
  EXPECT_FALSE(fs::exists(Root / "Target" / "planted.his"));
  // A trusted link to nothing yet: the file is made where it points.
  const HostOpen made = CreateRegularFile(WalkHostPath((Root / "own-dangling").string()), O_RDWR);
  ASSERT_GE(made.Fd, 0);
  close(made.Fd);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Root / "Target" / "new.his")));
}

// A link put in place of the entry after the walk looked at it (the
// moment between the walk and the open): every open judges it before
// anything is opened through it. Another user's link, in a directory open
// to all, is refused; one of ours where nobody else could have put it is
// followed.
TEST(LinkSwappedIn, IsJudgedBeforeTheOpenAfterTheWalk) {
  TempTree temp("vespera-guarded-open");
  const fs::path target = temp.Root / "Target";
  WriteFileBytes(target / "entry", "theirs");
  fs::create_directories(target / "dir");
  const struct {
    const char* Name;
    bool Directory;
    int Access;
  } opens[] = {
      {"read a file", false, O_RDONLY},
      {"write a file", false, O_RDWR},
      {"read a directory", true, O_RDONLY},
      {"a way to a directory", true, O_PATH},
  };
  for (const auto& open : opens) {
    for (const unsigned mode : {0777u, 0755u}) {
      SCOPED_TRACE(std::string(open.Name) + (mode == 0777 ? ", open to all" : ", ours"));
      const fs::path dir = temp.Root / (std::string(open.Name) + std::to_string(mode));
      const fs::path entry = dir / "entry";
      if (open.Directory) {
        fs::create_directories(entry);
      } else {
        WriteFileBytes(entry, "ours");
      }
      fs::permissions(dir, fs::perms(mode));
      const WalkedPath walked = WalkHostPath(entry.string());
      ASSERT_TRUE(walked.Exists);
      fs::rename(entry, dir / "entry.real");
      fs::create_symlink(open.Directory ? target / "dir" : target / "entry", entry);

      const HostOpen opened = open.Directory ? OpenDirectory(walked, open.Access)
                                             : OpenRegularFile(walked, open.Access);
      if (mode == 0777) {
        EXPECT_EQ(opened.Fd, -1);
        EXPECT_TRUE(opened.Refused);
        EXPECT_EQ(opened.HostPath, entry.string());
        EXPECT_EQ(opened.Reason, LinkInOpenDirectory);
      } else {
        EXPECT_GE(opened.Fd, 0);
        EXPECT_EQ(opened.HostPath, (open.Directory ? target / "dir" : target / "entry").string());
      }
      if (opened.Fd >= 0) close(opened.Fd);
    }
  }
  EXPECT_EQ(ReadFileBytes(target / "entry"), "theirs");
}

}  // namespace
