/*
 * Forks a child that arms the repaint signals, stops and resizes itself, and lets its handlers
 * write letters into a pipe, while the parent continues it after a stop. A failed check in the
 * child ends it with an exit code of its own (10 to 16), since a gtest failure there would be
 * recorded only in the child's copy of the test. The parent then judges the exit code, the number
 * of stops and the order of the letters.
 */
#include "common/host/repaint_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/terminal_ends.h"

namespace {

// Global because handlers get no data of the test's; set before the fork so that the child has it
// too.
int ReportFd = -1;

void ReportContinued() {
  const ssize_t ignored = ::write(ReportFd, "c", 1);
  (void)ignored;
}

void EarlierResizeHandler(int) {
  const ssize_t ignored = ::write(ReportFd, "w", 1);
  (void)ignored;
}

TEST(RepaintSignals, CountedWhileArmedAndTheActionRunsOnEveryContinue) {
  Pipe report;
  ReportFd = report.Write;
  const pid_t child = ::fork();
  if (child == 0) {
    struct sigaction earlier {};
    earlier.sa_handler = EarlierResizeHandler;
    sigemptyset(&earlier.sa_mask);
    ::sigaction(SIGWINCH, &earlier, nullptr);
    const unsigned before = RepaintSignalCount();
    const int armed = ArmRepaintSignals(ReportContinued);
    if (armed < 0) ::_exit(10);
    if (ArmRepaintSignals(nullptr) != -1) ::_exit(11);  // one arming at a time
    ::raise(SIGSTOP);
    ::raise(SIGSTOP);
    ::raise(SIGWINCH);  // counted; the earlier handler runs after
    // Two continues, one after each SIGSTOP, and one resize make 3.
    if (RepaintSignalCount() != before + 3) ::_exit(12);
    DisarmRepaintSignals(armed);
    struct sigaction now {};
    ::sigaction(SIGCONT, nullptr, &now);
    if (now.sa_handler != SIG_DFL) ::_exit(13);
    ::sigaction(SIGWINCH, nullptr, &now);
    if (now.sa_handler != EarlierResizeHandler) ::_exit(14);
    ::raise(SIGCONT);  // no longer counted, nothing of ours runs
    if (RepaintSignalCount() != before + 3) ::_exit(15);
    // Free again for another.
    const int again = ArmRepaintSignals(nullptr);
    if (again < 0) ::_exit(16);
    DisarmRepaintSignals(again);
    ::_exit(0);
  }
  // Each stop is continued, until the child ends.
  int status = 0;
  int stops = 0;
  // WUNTRACED makes waitpid answer for a stop too. A fourth stop leaves the loop with the child
  // still stopped, and the branch below then kills and reaps it.
  while (::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status) && stops < 3) {
    ++stops;
    ::kill(child, SIGCONT);
  }
  if (WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child stops more often than it stops itself";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(stops, 2);
  // A pipe ends for its reader only when all write ends are closed; the child's went with the
  // child.
  report.CloseWrite();
  // The SIGCONT raised after the disarming adds no third c.
  EXPECT_EQ(report.ReadAll(), "ccw");
}

TEST(RepaintSignals, NothingForANumberNeverGiven) {
  const unsigned before = RepaintSignalCount();
  DisarmRepaintSignals(-1);
  // Arming answers 0 or -1, so 5 belongs to no arming.
  DisarmRepaintSignals(5);
  EXPECT_EQ(RepaintSignalCount(), before);
  struct sigaction now {};
  ::sigaction(SIGWINCH, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
