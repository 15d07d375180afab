#include "common/host/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/host/descriptor.h"
#include "common/host/program_signals.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// The directory at path held as the walk of a path holds it: a way to it.
Descriptor Held(const fs::path& path) {
  return Descriptor(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

class TemporaryFileTest : public ::testing::Test {
 protected:
  TempTree Temp{"vespera-temporary"};
  fs::path Root = Temp.Root;
  Descriptor RootHeld = Held(Root);
};

// The pid of a process that has ended and been waited for.
long GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Without the wait the child would stay a zombie, and kill(pid, 0) still succeeds on a zombie,
  // so its temporaries would not count as stale.
  waitpid(child, nullptr, 0);
  return static_cast<long>(child);
}

TEST_F(TemporaryFileTest, NamesAreRandomNewAndOfTheirOwnPattern) {
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    const TemporaryFile made = CreateTemporaryFile(RootHeld.Get(), Root.string());
    ASSERT_GE(made.Fd, 0);
    close(made.Fd);
    EXPECT_EQ(made.DirectoryFd, RootHeld.Get());
    const std::string name = fs::path(made.Path).filename().string();
    long pid = 0;
    EXPECT_TRUE(IsTemporaryName(name, pid)) << name;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    EXPECT_EQ(name.size(), std::string(".vsp-").size() + std::to_string(getpid()).size() + 1 + 12 +
                               std::string(".tmp").size());
    EXPECT_EQ(made.Name, name);
    names.insert(name);
    ForgetTemporary(made.DirectoryFd, made.Name);
  }
  EXPECT_EQ(names.size(), 20u);
  // A new file gets the bits of any new file: 0666 less the umask.
  const mode_t mask = umask(022);
  const TemporaryFile made = CreateTemporaryFile(RootHeld.Get(), Root.string());
  umask(mask);
  ASSERT_GE(made.Fd, 0);
  close(made.Fd);
  EXPECT_EQ(fs::status(made.Path).permissions(), fs::perms(0644));
  ForgetTemporary(made.DirectoryFd, made.Name);
  // A directory that is no longer there.
  fs::create_directory(Root / "removed");
  const Descriptor removed = Held(Root / "removed");
  fs::remove(Root / "removed");
  const TemporaryFile none = CreateTemporaryFile(removed.Get(), (Root / "removed").string());
  EXPECT_EQ(none.Fd, -1);
  EXPECT_EQ(none.Errno, ENOENT);
}

TEST_F(TemporaryFileTest, ThePatternIsExact) {
  const struct {
    const char* Name;
    bool Ours;
    long Pid;
  } cases[] = {
      {".vsp-1234-abcdefABCDEF.tmp", true, 1234},
      {".vsp-7-0123456789Az.tmp", true, 7},
      {".vsp-123456-abcdefABCDEF.tmp", true, 123456},  // ids of six digits and more
      {".vsp-4194304-abcdefABCDEF.tmp", true, 4194304},
      {".vsp-999999999-abcdefABCDEF.tmp", true, 999999999},
      {".vsp-1234567890-abcdefABCDEF.tmp", false, 0},
      {".vsp-1234-abcdefABCDE.tmp", false, 0},    // 11 letters
      {".vsp-1234-abcdefABCDEFG.tmp", false, 0},  // 13
      {".vsp--abcdefABCDEF.tmp", false, 0},       // no pid
      {".vsp-0-abcdefABCDEF.tmp", false, 0},
      {".vsp-12a4-abcdefABCDEF.tmp", false, 0},
      {".vsp-1234-abcdef_BCDEF.tmp", false, 0},
      {".vsp-1234-abcdefABCDEF.tm", false, 0},
      {"vsp-1234-abcdefABCDEF.tmp", false, 0},
      {"VESPERA.ASC.1234-0.tmp", false, 0},
      {".vsp-12345678901-abcdefABCDEF.tmp", false, 0},  // no pid is that long
  };
  for (const auto& c : cases) {
    long pid = 0;
    EXPECT_EQ(IsTemporaryName(c.Name, pid), c.Ours) << c.Name;
    EXPECT_EQ(pid, c.Pid) << c.Name;
  }
}

TEST_F(TemporaryFileTest, StaleOnesOfOursGoOthersStay) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(getppid());
  const std::vector<std::string> kept = {
      ".vsp-" + alive + "-abcdefABCDEF.tmp",            // its process still runs
      ".vsp-" + std::to_string(getpid()) + "-abcdefABCDEF.tmp",  // our own
      ".vsp-" + gone + "-abcdefABCDEX.tm",              // not the pattern
      "VESPERA.ASC",
  };
  for (const std::string& name : kept) WriteFileBytes(Root / name, "keep");
  WriteFileBytes(Root / (".vsp-" + gone + "-abcdefABCDEF.tmp"), "stale");
  WriteFileBytes(Root / (".vsp-" + gone + "-ZYXWVUabcdef.tmp"), "stale");
  fs::create_directory(Root / (".vsp-" + gone + "-directory00.tmp"));
  std::size_t expected = 2;
  if (geteuid() == 0) {
    // Another user's file of that name is theirs.
    const fs::path theirs = Root / (".vsp-" + gone + "-theirsTHEIRS.tmp");
    WriteFileBytes(theirs, "theirs");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(RemoveStaleTemporaries(RootHeld.Get()), expected);
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(Root / name)) << name;
  EXPECT_FALSE(fs::exists(Root / (".vsp-" + gone + "-abcdefABCDEF.tmp")));
  EXPECT_FALSE(fs::exists(Root / (".vsp-" + gone + "-ZYXWVUabcdef.tmp")));
  EXPECT_TRUE(fs::is_directory(Root / (".vsp-" + gone + "-directory00.tmp")));
  if (geteuid() == 0) {
    EXPECT_TRUE(fs::exists(Root / (".vsp-" + gone + "-theirsTHEIRS.tmp")));
  }
  fs::create_directory(Root / "removed");
  const Descriptor removed = Held(Root / "removed");
  fs::remove(Root / "removed");
  EXPECT_EQ(RemoveStaleTemporaries(removed.Get()), 0u);
}

// Every ending signal removes the temporaries that were not put in place
// yet, and then ends the program with 128 + its number. A temporary that
// has been put in place is no longer one: a file that has its name since
// (made here by another program) is left alone.
TEST_F(TemporaryFileTest, AnEndingSignalRemovesThePendingOnes) {
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE(signal);
    const fs::path dir = Root / std::to_string(signal);
    fs::create_directory(dir);
    const pid_t child = fork();
    if (child == 0) {
      const Descriptor held = Held(dir);
      const TemporaryFile placed = CreateTemporaryFile(held.Get(), dir.string());
      const TemporaryFile pending = CreateTemporaryFile(held.Get(), dir.string());
      const TemporaryFile other = CreateTemporaryFile(held.Get(), dir.string());
      if (placed.Fd < 0 || pending.Fd < 0 || other.Fd < 0) _exit(2);
      // One has taken its file's place: it is no temporary any more.
      if (rename(placed.Path.c_str(), (dir / "PLACED.ASC").c_str()) != 0) _exit(3);
      ForgetTemporary(placed.DirectoryFd, placed.Name);
      // A file of another's made since under the placed one's name.
      const int later = open(placed.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (later < 0) _exit(5);
      if (write(later, "later", 5) != 5) _exit(6);
      close(later);
      raise(signal);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    // The pending ones gone; the later file under the placed one's name kept
    // (it is the one that holds "later", not a pending one left behind).
    const std::vector<std::string> left = EntryNames(dir);
    ASSERT_EQ(left.size(), 2u);
    long pid = 0;
    EXPECT_TRUE(IsTemporaryName(left[0], pid) && pid == child) << left[0];
    EXPECT_EQ(ReadFileBytes(dir / left[0]), "later") << left[0];
    EXPECT_EQ(left[1], "PLACED.ASC");
  }
}

}  // namespace
