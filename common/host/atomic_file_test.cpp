#include "common/host/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "common/run_error.h"

namespace fs = std::filesystem;

namespace {

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::set<std::string> EntriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

template <typename F>
int RaisedBy(F&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.Code;
  }
  return 0;
}

// Files written by this process may grow to at most limit bytes while the
// guard lives; a write beyond it fails (EFBIG) instead of raising a signal.
struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = Saved;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, OldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  rlimit Saved{};
  sighandler_t OldHandler;
};

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vespera-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    fs::permissions(Root, fs::perms(0755));
    setenv("VESPERA_DRIVE_C", Root.c_str(), 1);
    unsetenv("VESPERA_DRIVE_Q");
  }
  void TearDown() override {
    unsetenv("VESPERA_DRIVE_C");
    fs::remove_all(Root);
  }
  fs::path Root;
};

TEST_F(AtomicFileTest, NewFileHoldsExactlyTheBytes) {
  const std::string every = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"EMPTY.CTL", ""},
      {"LINES.CTL", "; comment\r\nMultiLine Yes\r\n"},
      {"EVERY.CTL", every},
      {"LARGE.CTL", std::string(300000, 'x')},
  };
  for (const auto& c : cases) {
    ReplaceFileAtomically(std::string("C:\\") + c.Name, c.Bytes);
    EXPECT_EQ(Content(Root / c.Name), c.Bytes) << c.Name;
  }
  // Nothing but the four files is left behind.
  EXPECT_EQ(EntriesOf(Root),
            (std::set<std::string>{"EMPTY.CTL", "LINES.CTL", "EVERY.CTL", "LARGE.CTL"}));
}

TEST_F(AtomicFileTest, ReplacesTheExistingFileUnderItsOwnLetterCase) {
  Write(Root / "Bbs" / "vespera.ctl", std::string(5000, 'o'));
  fs::permissions(Root / "Bbs" / "vespera.ctl", fs::perms(0640));
  ReplaceFileAtomically("C:\\BBS\\VESPERA.CTL", "new\r\n");
  EXPECT_EQ(EntriesOf(Root / "Bbs"), std::set<std::string>{"vespera.ctl"});
  EXPECT_EQ(Content(Root / "Bbs" / "vespera.ctl"), "new\r\n");
  EXPECT_EQ(fs::status(Root / "Bbs" / "vespera.ctl").permissions(), fs::perms(0640));
}

TEST_F(AtomicFileTest, ALinkStaysALinkAndItsFileGetsTheContent) {
  Write(Root / "Real" / "VESPERA.CTL", "old");
  fs::create_directories(Root / "Home");
  fs::create_symlink(Root / "Real" / "VESPERA.CTL", Root / "Home" / "VESPERA.CTL");
  ReplaceFileAtomically("C:\\HOME\\VESPERA.CTL", "new");
  EXPECT_TRUE(fs::is_symlink(Root / "Home" / "VESPERA.CTL"));
  EXPECT_EQ(Content(Root / "Real" / "VESPERA.CTL"), "new");
  EXPECT_EQ(EntriesOf(Root / "Real"), std::set<std::string>{"VESPERA.CTL"});
  EXPECT_EQ(EntriesOf(Root / "Home"), std::set<std::string>{"VESPERA.CTL"});
}

TEST_F(AtomicFileTest, AFileOfAnotherOwnerKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged user may give a file away";
  Write(Root / "VESPERA.CTL", "old");
  ASSERT_EQ(chown((Root / "VESPERA.CTL").c_str(), 65534, 65534), 0);
  ReplaceFileAtomically("C:\\VESPERA.CTL", "new");
  struct stat info {};
  ASSERT_EQ(stat((Root / "VESPERA.CTL").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(Content(Root / "VESPERA.CTL"), "new");
}

TEST_F(AtomicFileTest, PathsThatNameNoFileRaiseAndLeaveEverythingAsItWas) {
  Write(Root / "Bbs" / "KEEP.TXT", "keep");
  fs::create_directories(Root / "Bbs" / "VESPERA.CTL");  // a directory where the file should be
  const struct {
    const char* Path;
    int Code;
  } cases[] = {
      {"C:\\BBS\\VESPERA.CTL", 5},            // the rename may not replace a directory
      {"C:\\BBS\\", 5},                       // a directory form
      {"C:\\BBS\\KEEP.TXT\\", 2},             // a file in directory form
      {"C:\\MISSING\\VESPERA.CTL", 3},        // no such directory
      {"C:\\BBS\\KEEP.TXT\\VESPERA.CTL", 3},  // a file on the way
      {"Q:\\VESPERA.CTL", 3},                 // an absent drive
      {"", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RaisedBy([&] { ReplaceFileAtomically(c.Path, "new"); }), c.Code) << c.Path;
  }
  EXPECT_EQ(EntriesOf(Root / "Bbs"), (std::set<std::string>{"KEEP.TXT", "VESPERA.CTL"}));
  EXPECT_TRUE(fs::is_directory(Root / "Bbs" / "VESPERA.CTL"));
  EXPECT_TRUE(fs::is_empty(Root / "Bbs" / "VESPERA.CTL"));
  EXPECT_EQ(Content(Root / "Bbs" / "KEEP.TXT"), "keep");
  EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"Bbs"});
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string old = "; the old control file\r\nMultiLine Yes\r\n";
  Write(Root / "VESPERA.CTL", old);
  int code = 0;
  {
    FileSizeLimit limit(1000);
    code = RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", std::string(5000, 'n')); });
  }
  EXPECT_EQ(code, 101);
  EXPECT_EQ(Content(Root / "VESPERA.CTL"), old);
  EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"VESPERA.CTL"});
}

// Runs the replacement as an unprivileged user in a child process and
// answers the error number it raised (0 for none), or -1 when the child
// could not drop its privileges.
int CodeAsUnprivilegedUser(const std::string& dosPath) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
    _exit(RaisedBy([&] { ReplaceFileAtomically(dosPath, "new"); }));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(AtomicFileTest, ADirectoryThatMayNotBeWrittenLeavesTheOldFileWhole) {
  Write(Root / "VESPERA.CTL", "old");
  fs::permissions(Root / "VESPERA.CTL", fs::perms(0666));  // the file itself is writable
  int code = 0;
  if (geteuid() == 0) {
    code = CodeAsUnprivilegedUser("C:\\VESPERA.CTL");
    if (code < 0) GTEST_SKIP() << "cannot drop privileges here";
  } else {
    fs::permissions(Root, fs::perms(0555));
    code = RaisedBy([] { ReplaceFileAtomically("C:\\VESPERA.CTL", "new"); });
    fs::permissions(Root, fs::perms(0755));
  }
  EXPECT_EQ(code, 5);
  EXPECT_EQ(Content(Root / "VESPERA.CTL"), "old");
  EXPECT_EQ(EntriesOf(Root), std::set<std::string>{"VESPERA.CTL"});
}

}  // namespace
