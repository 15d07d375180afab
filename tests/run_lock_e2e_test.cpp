// One run of the built generator at a time: a run locks the text-files
// directory (flock) from before it stages its bulletins to the end of its
// imports. Two cron entries that start together import each call once; a
// run that finds the lock taken waits for it, and stops with 60 when it is
// still taken after a minute.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "generator/mailer_records.h"
#include "tests/support/fault_tree.h"
#include "tests/support/held_child.h"
#include "tests/support/held_lock.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// FrontDoor 2.20 on one line, the caller import on.
FaultSystem LockSystem(int callers = 3) {
  FaultSystem system;
  system.Mailer = "FD220";
  system.Callers = callers;
  return system;
}

const std::string CallerImported = "Adding last RA Caller to Caller Log\n";

// A hundred rounds of two runs let go at the same moment, each round after
// a new caller who logged on a minute after the one before: every run ends
// normally, one of the two imports the caller and the other finds it
// imported, and the history gains exactly one record per round, which the
// last-call file names.
TEST(RunLock, TwoRunsStartedTogetherImportEachCallOnce) {
  constexpr int Rounds = 100;
  constexpr auto TimeLimit = std::chrono::seconds(180);
  const FaultTree tree(TestName(), LockSystem(0));
  const HistoryLayout layout = HistoryLayoutOf("FD220");
  // The callers log on a minute apart, the last of them a minute ago; the
  // import dates a time later in the day than now on the day before, so the
  // calls follow one another whatever the time of day.
  const int firstMinute = MinuteOfDay(CurrentDateTime()) - Rounds - 1;
  std::vector<BbsCallRecord> callers;
  std::size_t records = ReadHistoryFile(tree.Inbound, layout).size();
  const auto began = SteadyClock::now();
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_LT(SteadyClock::now() - began, TimeLimit);
    const std::string time = ClockText(firstMinute + round);
    callers.push_back(BbsCall(1, "Round Caller " + std::to_string(round), 14400, 7, time, time,
                              "Both Runs"));
    WriteLastCallBbs(tree.Tree.SysDir, callers);

    StartGate gate;
    HeldChild first = HoldVespera(tree.Run(), gate);
    HeldChild second = HoldVespera(tree.Run(), gate);
    ASSERT_GT(first.Pid, 0);
    ASSERT_GT(second.Pid, 0);
    ASSERT_TRUE(gate.Open(2));
    const ChildResult one = FinishChild(first, std::chrono::seconds(90));
    const ChildResult two = FinishChild(second, std::chrono::seconds(90));
    for (const ChildResult* result : {&one, &two}) {
      EXPECT_EQ(result->ExitCode, 0) << result->Err;
      EXPECT_EQ(result->Err, "");
      EXPECT_TRUE(result->Out.ends_with("All Done\n")) << result->Out;
    }
    const int imports = static_cast<int>(one.Out.find(CallerImported) != std::string::npos) +
                        static_cast<int>(two.Out.find(CallerImported) != std::string::npos);
    EXPECT_EQ(imports, 1) << "runs that imported the caller";

    const std::string name = "Round Caller " + std::to_string(round) + " [14400]";
    EXPECT_EQ(fs::file_size(tree.Inbound) % HistoryRecordSize, 0u);
    const std::vector<HistoryRecord> history = ReadHistoryFile(tree.Inbound, layout);
    ASSERT_EQ(history.size(), records + 1) << "records added to the history";
    records = history.size();
    EXPECT_EQ(history.back().SystemName, name);
    EXPECT_EQ(ReadLastCallFile(tree.LastCall).Last.Name, name);
    if (HasFailure()) break;
  }
  std::cout << Rounds << " rounds in "
            << std::chrono::duration<double>(SteadyClock::now() - began).count() << " s\n";
}

// The lock held by another for about a second: the run waits, writing
// nothing meanwhile, and once the lock is free ends normally with every
// bulletin complete.
TEST(RunLock, ARunWaitsWhileTheLockIsTakenAndGoesOnOnceItIsFree) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), LockSystem());
  const FaultTree tree(TestName(), LockSystem());
  HeldLock other(tree.Tree.TxtDir);
  ASSERT_TRUE(other.Held) << std::strerror(errno);
  StartGate gate;
  HeldChild run = HoldVespera(tree.Run(), gate);
  ASSERT_GT(run.Pid, 0);
  const auto began = SteadyClock::now();
  ASSERT_TRUE(gate.Open(1));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(StillRunning(run)) << "the run did not wait for the lock";
  ExpectBulletins(tree.Tree.TxtDir, NothingTouched);
  other.Release();

  const ChildResult result = FinishChild(run, std::chrono::seconds(60));
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  EXPECT_GE(seconds, 1.0);
  ExpectBulletins(tree.Tree.TxtDir, AllComplete, complete);
}

// The lock held by another for longer than a run waits: after a minute the
// run stops with 60, having written nothing.
TEST(RunLock, ARunStopsWithSixtyWhenTheLockStaysTakenForAMinute) {
  const FaultTree tree(TestName(), LockSystem());
  const std::string history = ReadFileBytes(tree.Inbound);
  const std::string lastCall = ReadFileBytes(tree.LastCall);
  HeldLock other(tree.Tree.TxtDir);
  ASSERT_TRUE(other.Held) << std::strerror(errno);
  StartGate gate;
  HeldChild run = HoldVespera(tree.Run(), gate);
  ASSERT_GT(run.Pid, 0);
  const auto began = SteadyClock::now();
  ASSERT_TRUE(gate.Open(1));

  const ChildResult result = FinishChild(run, std::chrono::seconds(120));
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
  EXPECT_EQ(result.ExitCode, 60) << result.Err;
  EXPECT_EQ(result.Err, "Error : Another run of Vespera is in progress\n");
  EXPECT_EQ(result.Out.find("All Done"), std::string::npos);
  EXPECT_GE(seconds, 59.0);
  EXPECT_LT(seconds, 90.0);
  ExpectBulletins(tree.Tree.TxtDir, NothingTouched);
  EXPECT_EQ(ReadFileBytes(tree.Inbound), history);
  EXPECT_EQ(ReadFileBytes(tree.LastCall), lastCall);
}

}  // namespace
