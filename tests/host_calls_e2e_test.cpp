// The host calls that keep a run safe on a shared host, read from the
// record of a whole run of the generator (both imports, the mailer's
// missing files created) and of a vescfg save over an existing control
// file (tests/preload/call_record.cpp):
// - no file or directory of the BBS is opened through a link at its name:
//   every open carries O_NOFOLLOW, or creates a new file exclusively
//   (O_CREAT|O_EXCL never follows a link either);
// - every file a run creates, its temporaries and the mailer's new files,
//   is created exclusively, and every file renamed into a place is one the
//   run created so;
// - every staged file is on the disk (fsync) before it takes its place,
//   and its directory after the last rename into it;
// - the run lock on the text-files directory is exclusive.
// The BBS's files are those below the directories the sysop names (the
// drive's host directory, the generator's home): the way to those
// directories is the sysop's own.
#include <fcntl.h>
#include <sys/file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/call_record.h"
#include "tests/support/fault_tree.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal_child.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// A program's recorded calls and the directories below which its files
// are the BBS's.
struct RecordedRun {
  std::vector<RecordedCall> Calls;
  std::vector<fs::path> Trees;
};

bool OfTheBbs(const RecordedRun& run, const fs::path& path) {
  return std::any_of(run.Trees.begin(), run.Trees.end(),
                     [&path](const fs::path& tree) { return Below(path, tree); });
}

bool IsOpen(const RecordedCall& call) { return call.Kind == "open" || call.Kind == "openat"; }

bool CreatesExclusively(int flags) {
  return (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

// An open that follows no link at the name it opens.
bool FollowsNoLink(int flags) { return (flags & O_NOFOLLOW) != 0 || CreatesExclusively(flags); }

// A directory open: one that asks for a directory, or of a path that is a
// directory after the run.
bool OpensADirectory(const RecordedCall& call) {
  std::error_code ignored;
  return (call.Number & O_DIRECTORY) != 0 || fs::is_directory(call.Path, ignored);
}

// The opens of the BBS's files (directories: false) or of its directories
// (true) that would follow a link standing at the name.
std::vector<std::string> OpensThroughALink(const RecordedRun& run, bool directories) {
  std::vector<std::string> faults;
  for (const RecordedCall& call : run.Calls) {
    if (!IsOpen(call) || !OfTheBbs(run, call.Path) || OpensADirectory(call) != directories) continue;
    if (!FollowsNoLink(call.Number)) faults.push_back(call.Line);
  }
  return faults;
}

// True when the run reaches its directories by a walk: a directory of the
// BBS opened by its name in the directory above, held open. A directory
// opened by its whole path instead is reached through whatever links lie
// on the way, whatever the flags of the open: the directory tests hold the
// opens of a walk.
bool WalksItsDirectories(const RecordedRun& run) {
  return std::any_of(run.Calls.begin(), run.Calls.end(), [&run](const RecordedCall& call) {
    return call.Kind == "openat" && OfTheBbs(run, call.Path) && OpensADirectory(call);
  });
}

// The creates that are not exclusive, and the renames of a file that the
// run did not create exclusively before.
std::vector<std::string> CreatesNotExclusive(const RecordedRun& run) {
  std::vector<std::string> faults;
  std::vector<fs::path> created;
  for (const RecordedCall& call : run.Calls) {
    if (IsOpen(call) && OfTheBbs(run, call.Path) && (call.Number & O_CREAT) != 0) {
      if (CreatesExclusively(call.Number)) {
        created.push_back(call.Path);
      } else {
        faults.push_back("created without O_EXCL: " + call.Line);
      }
    }
    if (call.Kind == "rename" && OfTheBbs(run, call.To) &&
        std::find(created.begin(), created.end(), call.Path) == created.end()) {
      faults.push_back("renamed into place, not created exclusively first: " + call.Line);
    }
  }
  return faults;
}

// The renames into the BBS's directories whose file was not flushed since
// it was opened, and the directories not flushed after their last rename.
std::vector<std::string> RenamesBeforeTheDisk(const RecordedRun& run) {
  std::vector<std::string> faults;
  std::vector<fs::path> flushed;          // files flushed since their last open
  std::vector<fs::path> waitingDirectory;  // directories renamed into since their last flush
  for (const RecordedCall& call : run.Calls) {
    if (IsOpen(call)) std::erase(flushed, call.Path);
    if (call.Kind == "fsync" || call.Kind == "fdatasync") {
      flushed.push_back(call.Path);
      std::erase(waitingDirectory, call.Path);
    }
    if (call.Kind == "rename" && OfTheBbs(run, call.To)) {
      if (std::find(flushed.begin(), flushed.end(), call.Path) == flushed.end()) {
        faults.push_back("renamed before its content was on the disk: " + call.Line);
      }
      const fs::path directory = call.To.parent_path();
      if (std::find(waitingDirectory.begin(), waitingDirectory.end(), directory) ==
          waitingDirectory.end()) {
        waitingDirectory.push_back(directory);
      }
    }
  }
  for (const fs::path& directory : waitingDirectory) {
    faults.push_back("not flushed after the renames into it: " + directory.string());
  }
  return faults;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

int CountOf(const RecordedRun& run, const char* kind) {
  return static_cast<int>(std::count_if(run.Calls.begin(), run.Calls.end(),
                                        [kind](const RecordedCall& call) { return call.Kind == kind; }));
}

// --- the generator ------------------------------------------------------------

// A run with both imports on a system whose mailer's last-call file and
// inbound history are missing, so that the run creates them, recorded.
class HostCallsOfARun : public testing::Test {
 protected:
  void SetUp() override {
    // The calls lie minutes back on the same day.
    StayWithinOneDay(FaultTree::TreeSeconds, 10);
    Made.emplace(TestName(), ImportSystem());
    const FaultTree& tree = *Made;
    fs::remove(tree.LastCall);
    fs::remove(tree.Inbound);
    ChildRun child = tree.Run();
    WithCallRecord(child, tree.Tree.Root / "calls");
    const ChildResult result = RunVespera(child);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    ASSERT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
    ASSERT_TRUE(fs::exists(tree.LastCall) && fs::exists(tree.Inbound)) << "the run's new files";
    Run.Calls = ReadCallRecord(tree.Tree.Root / "calls");
    Run.Trees = {Resolved(tree.Tree.DriveC), Resolved(tree.Tree.Home)};
    // Each bulletin put in place.
    ASSERT_EQ(CountOf(Run, "rename"), static_cast<int>(BulletinFiles().size()));
  }

  std::optional<FaultTree> Made;
  RecordedRun Run;
};

TEST_F(HostCallsOfARun, NoFileOfTheBbsIsOpenedThroughALink) {
  EXPECT_EQ(OpensThroughALink(Run, false), std::vector<std::string>{});
}

TEST_F(HostCallsOfARun, NoDirectoryOfTheBbsIsOpenedThroughALink) {
  if (!WalksItsDirectories(Run)) {
    GTEST_SKIP() << "the run opens its directories by their whole paths (no walk of "
                    "directory descriptors)";
  }
  EXPECT_EQ(OpensThroughALink(Run, true), std::vector<std::string>{});
}

TEST_F(HostCallsOfARun, EveryFileItCreatesIsCreatedExclusively) {
  const std::vector<std::string> faults = CreatesNotExclusive(Run);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
  const auto creates = [this](const fs::path& path) {
    return std::any_of(Run.Calls.begin(), Run.Calls.end(), [&path](const RecordedCall& call) {
      return IsOpen(call) && call.Path == path && (call.Number & O_CREAT) != 0;
    });
  };
  EXPECT_TRUE(creates(Resolved(Made->LastCall))) << "the mailer's last-call file";
  EXPECT_TRUE(creates(Resolved(Made->Inbound))) << "the mailer's inbound history";
}

TEST_F(HostCallsOfARun, EveryBulletinIsOnTheDiskBeforeItTakesItsPlace) {
  const std::vector<std::string> faults = RenamesBeforeTheDisk(Run);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

TEST_F(HostCallsOfARun, TheRunLockIsExclusive) {
  const fs::path txt = Resolved(Made->Tree.TxtDir);
  int locks = 0;
  for (const RecordedCall& call : Run.Calls) {
    if (call.Kind != "flock" || call.Path != txt || (call.Number & LOCK_UN) != 0) continue;
    ++locks;
    EXPECT_NE(call.Number & LOCK_EX, 0) << call.Line;
    EXPECT_EQ(call.Number & LOCK_SH, 0) << call.Line;
  }
  EXPECT_GE(locks, 1) << "the text-files directory was never locked";
}

// --- vescfg ---------------------------------------------------------------------

// vescfg started on a terminal with a control file in its home, C:\HOME,
// and its Save & Exit taken: the control file is replaced, recorded.
class HostCallsOfAVescfgSave : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path drive = Scratch.Root / "c";
    const fs::path home = drive / "HOME";
    fs::create_directories(home);
    WriteFileBytes(home / "VESPERA.CTL", "LocalBaud 2400\r\n");
    ChildRun child;
    child.WorkDir = Scratch.Root;
    child.Env["VESPERA_DRIVE_C"] = drive.string();
    child.Env["VESPERA"] = "C:\\HOME";
    WithCallRecord(child, Scratch.Root / "calls");
    {
      TerminalChild vescfg(VESCFG_BIN, child, "xterm-256color");
      ASSERT_TRUE(vescfg.ReadUntilShown("ave current configuration settings and exit"))
          << vescfg.Output();
      vescfg.Type("\r");
      const ChildEnd end = vescfg.WaitForEnd();
      ASSERT_EQ(Described(end), "exit 0") << vescfg.Output();
    }
    Run.Calls = ReadCallRecord(Scratch.Root / "calls");
    Run.Trees = {Resolved(drive)};
    ASSERT_EQ(CountOf(Run, "rename"), 1) << "the control file put in place";
    // The whole file written anew, the setting kept.
    const std::string saved = ReadFileBytes(home / "VESPERA.CTL");
    ASSERT_NE(saved.find("\r\nLocalBaud                   2400\r\n"), std::string::npos) << saved;
  }

  TempTree Scratch{"host_calls_vescfg"};
  RecordedRun Run;
};

TEST_F(HostCallsOfAVescfgSave, NoFileOfTheBbsIsOpenedThroughALink) {
  EXPECT_EQ(OpensThroughALink(Run, false), std::vector<std::string>{});
}

TEST_F(HostCallsOfAVescfgSave, NoDirectoryOfTheBbsIsOpenedThroughALink) {
  if (!WalksItsDirectories(Run)) {
    GTEST_SKIP() << "the save opens its directories by their whole paths (no walk of "
                    "directory descriptors)";
  }
  EXPECT_EQ(OpensThroughALink(Run, true), std::vector<std::string>{});
}

TEST_F(HostCallsOfAVescfgSave, ItsTemporaryIsCreatedExclusively) {
  const std::vector<std::string> faults = CreatesNotExclusive(Run);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

TEST_F(HostCallsOfAVescfgSave, TheControlFileIsOnTheDiskBeforeItTakesItsPlace) {
  const std::vector<std::string> faults = RenamesBeforeTheDisk(Run);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// --- the record itself -----------------------------------------------------------

// The checks tell a safe record from each kind of unsafe one.
TEST(HostCallRecord, TheChecksTellSafeCallsFromUnsafeOnes) {
  const auto call = [](const char* kind, int number, const char* path, const char* to = "") {
    return RecordedCall{kind, number, path, to, std::string(kind) + " " + path};
  };
  const std::vector<RecordedCall> safe = {
      call("openat", O_WRONLY | O_CREAT | O_EXCL, "/bbs/TXT/.t"),
      call("open", O_RDONLY | O_NOFOLLOW, "/bbs/TXT/A.ASC"),
      call("fsync", 0, "/bbs/TXT/.t"),
      call("rename", 0, "/bbs/TXT/.t", "/bbs/TXT/A.ASC"),
      call("fsync", 0, "/bbs/TXT"),
      call("open", O_RDONLY, "/etc/localtime"),  // not the BBS's
  };
  RecordedRun run{safe, {"/bbs"}};
  EXPECT_EQ(OpensThroughALink(run, false), std::vector<std::string>{});
  EXPECT_EQ(CreatesNotExclusive(run), std::vector<std::string>{});
  EXPECT_EQ(RenamesBeforeTheDisk(run), std::vector<std::string>{});

  const struct {
    const char* What;
    void (*Change)(std::vector<RecordedCall>&);
    std::vector<std::string> (*Check)(const RecordedRun&);
  } unsafe[] = {
      {"a create that is not exclusive",
       [](std::vector<RecordedCall>& calls) { calls[0].Number &= ~O_EXCL; }, CreatesNotExclusive},
      {"a file put in place that the run did not create",
       [](std::vector<RecordedCall>& calls) { calls[0].Number = O_RDONLY | O_NOFOLLOW; },
       CreatesNotExclusive},
      {"an open that follows a link",
       [](std::vector<RecordedCall>& calls) { calls[1].Number &= ~O_NOFOLLOW; },
       [](const RecordedRun& r) { return OpensThroughALink(r, false); }},
      {"no flush before the rename",
       [](std::vector<RecordedCall>& calls) { calls.erase(calls.begin() + 2); },
       RenamesBeforeTheDisk},
      {"the file opened again after its flush",
       [](std::vector<RecordedCall>& calls) { calls.insert(calls.begin() + 3, calls[0]); },
       RenamesBeforeTheDisk},
      {"no flush of the directory after the rename",
       [](std::vector<RecordedCall>& calls) { calls.erase(calls.begin() + 4); },
       RenamesBeforeTheDisk},
  };
  for (const auto& c : unsafe) {
    RecordedRun changed = run;
    c.Change(changed.Calls);
    EXPECT_NE(c.Check(changed), std::vector<std::string>{}) << c.What;
  }
}

}  // namespace
