// What is wrong but stops nothing, as the built generator tells it: a run
// warns on standard error and ends as it would have, and vespera --check
// tells the same. File systems that take no locks (network mounts without a
// lock service answer flock and fcntl with ENOLCK, EINVAL or EOPNOTSUPP; the
// shim of tests/preload/host_faults.cpp answers so here) and a last-call
// file whose last import lies in the future.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/host/clock.h"
#include "tests/support/fault_tree.h"
#include "tests/support/host_faults.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = LinesOf(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string LocksText(const fs::path& dir, const std::string& systemText) {
  return "locks are not available on " + dir.string() + " (" + systemText +
         "); another run or the mailer could write at the same time";
}

// Locks that the file system cannot take, flock (the run lock on the
// text-files directory) or fcntl (the import's record locks on the
// mailer's files), each way a file system says so: the run writes every
// bulletin and makes both imports as it would with locks, and says once
// on standard error which directory is without them; --check says the
// same in place of "Run lock : free", or in a line of the record locks.
TEST(RunWarnings, LocksTheFileSystemCannotTakeAreToldAndTheRunGoesOn) {
  StayWithinOneDay(4 * FaultTree::TreeSeconds, 10);
  const FaultSystem system = ImportSystem();
  const struct {
    const char* Call;
    const char* Error;
    const char* SystemText;
  } cases[] = {
      {"flock", "ENOLCK", "No locks available"},
      {"flock", "EINVAL", "Invalid argument"},
      {"flock", "EOPNOTSUPP", "Operation not supported"},
      {"fcntl", "ENOLCK", "No locks available"},
      {"fcntl", "EINVAL", "Invalid argument"},
      {"fcntl", "EOPNOTSUPP", "Operation not supported"},
  };
  const FaultTree plain(TestName() + "_plain", system);
  const ChildResult reference = RunVespera(plain.Run());
  ASSERT_EQ(reference.ExitCode, 0) << reference.Err;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Call) + " " + c.Error);
    const FaultTree tree(TestName() + "_" + c.Call + "_" + c.Error, system);
    const bool runLock = std::string(c.Call) == "flock";
    const std::string text =
        LocksText(runLock ? tree.Tree.TxtDir : tree.LogDir, c.SystemText);
    ChildRun run = tree.Run();
    WithHostFaults(run);
    run.Env["VESPERA_FAULT_LOCKS"] = std::string(c.Call) + ":" + c.Error;

    ChildRun check = run;
    check.Args = {"--check"};
    const ChildResult told = RunVespera(check);
    EXPECT_EQ(told.ExitCode, 0) << told.Err;
    EXPECT_EQ(told.Err, "");
    if (runLock) {
      EXPECT_TRUE(HasLine(told.Out, "Run lock     : " + text)) << told.Out;
    } else {
      EXPECT_TRUE(HasLine(told.Out, "Run lock     : free")) << told.Out;
      EXPECT_TRUE(HasLine(told.Out, "Record locks : " + text)) << told.Out;
    }

    const std::size_t before = fs::file_size(tree.Inbound);
    const ChildResult result = RunVespera(run);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "Warning : " + text + "\n");
    EXPECT_EQ(result.Out, reference.Out);
    EXPECT_EQ(BulletinsIn(tree.Tree.TxtDir), BulletinsIn(plain.Tree.TxtDir));
    EXPECT_EQ(fs::file_size(tree.Inbound), before + 2 * HistoryRecordSize)
        << "both imports wrote the history";
    EXPECT_EQ(ReadFileBytes(tree.Inbound), ReadFileBytes(plain.Inbound));
    EXPECT_EQ(ReadFileBytes(tree.LastCall), ReadFileBytes(plain.LastCall));
  }
}

// A last import dated a day or ten years ahead (a clock once set wrong):
// no call is later, so none is imported; the run says so once on standard
// error however many imports find it, and ends as it would have; --check
// names the time.
TEST(RunWarnings, ALastImportInTheFutureIsToldAndNothingIsImported) {
  StayWithinOneDay(3 * FaultTree::TreeSeconds, 10);
  const DateTime now = CurrentDateTime();
  const struct {
    const char* Name;
    std::int64_t Ahead;  // seconds
  } cases[] = {{"a day ahead", 24 * 3600}, {"ten years ahead", std::int64_t{3653} * 24 * 3600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const FaultTree tree(TestName() + "_" + std::to_string(c.Ahead), ImportSystem());
    const DateTime ahead = LocalStampToDateTime(
        static_cast<LocalStamp>(DateTimeToLocalStamp(now) + c.Ahead));
    LastCallRecord stored;
    stored.Last.Name = "A Caller From The Future";
    stored.Last.Start = DateTimeToLocalStamp(ahead);
    WriteLastCallFile(tree.LastCall, stored);
    const std::string lastCall = ReadFileBytes(tree.LastCall);
    const std::string history = ReadFileBytes(tree.Inbound);
    const std::string when = FormatDate(ahead, "YYYY-MM-DD HH:MN:SS");

    ChildRun check = tree.Run();
    check.Args = {"--check"};
    const ChildResult told = RunVespera(check);
    EXPECT_EQ(told.ExitCode, 0) << told.Err;
    EXPECT_TRUE(HasLine(told.Out, "Last import  : " + when +
                                      " lies in the future; no call is imported until then"))
        << told.Out;

    const ChildResult result = RunVespera(tree.Run());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "Warning : Last import " + when +
                              " in C:\\FD\\LOG\\LASTC1.FD lies in the future; no call is "
                              "imported until then\n");
    EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
    EXPECT_EQ(result.Out.find("Adding last"), std::string::npos) << result.Out;
    EXPECT_TRUE(ReadFileBytes(tree.LastCall) == lastCall);
    EXPECT_TRUE(ReadFileBytes(tree.Inbound) == history);
  }
}

}  // namespace
