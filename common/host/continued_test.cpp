/*
 * Forks a child that stops itself twice while an action is armed, with the parent continuing it
 * after each stop. The child checks the counts and the restored handler and tells of a failed
 * check by its exit code, while the action reports through a pipe. A second test passes arguments
 * that are turned down and expects the count unchanged.
 */
#include "common/host/continued.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/terminal_ends.h"

namespace {

// The action takes no argument, so it finds the pipe here; set before the fork, so the child has
// it too.
int ReportFd = -1;

void ReportContinued() {
  const ssize_t ignored = ::write(ReportFd, "c", 1);
  (void)ignored;
}

void OtherAction() {}

TEST(ContinuedAction, RunsAndIsCountedOnEveryContinueWhileArmed) {
  Pipe report;
  ReportFd = report.Write;
  const pid_t child = ::fork();
  if (child == 0) {
    const unsigned before = ContinuedCount();
    const int armed = ArmContinuedAction(ReportContinued);
    if (armed < 0) ::_exit(10);
    if (ArmContinuedAction(OtherAction) != -1) ::_exit(11);  // one at a time
    ::raise(SIGSTOP);
    ::raise(SIGSTOP);
    if (ContinuedCount() != before + 2) ::_exit(12);
    DisarmContinuedAction(armed);
    struct sigaction now {};
    ::sigaction(SIGCONT, nullptr, &now);
    if (now.sa_handler != SIG_DFL) ::_exit(13);
    ::raise(SIGCONT);  // no longer counted, nothing runs
    if (ContinuedCount() != before + 2) ::_exit(14);
    // Free again for another.
    const int again = ArmContinuedAction(OtherAction);
    if (again < 0) ::_exit(15);
    DisarmContinuedAction(again);
    ::_exit(0);
  }
  // Each stop is continued, until the child ends.
  int status = 0;
  int stops = 0;
  // WUNTRACED makes waitpid answer for a stop as well as for the end. Two stops are expected; a
  // fourth would leave the loop with the child still stopped, and it is killed below.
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
  // A pipe ends for its reader only when no write end is open; the child's closed as it exited.
  report.CloseWrite();
  EXPECT_EQ(report.ReadAll(), "cc");
}

TEST(ContinuedAction, NothingForNoActionOrANumberNeverGiven) {
  EXPECT_EQ(ArmContinuedAction(nullptr), -1);
  const unsigned before = ContinuedCount();
  DisarmContinuedAction(-1);
  DisarmContinuedAction(5);
  EXPECT_EQ(ContinuedCount(), before);
}

}  // namespace
