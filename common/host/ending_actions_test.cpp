#include "common/host/ending_actions.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// What the actions did, in order: each writes its letter into the pipe.
int Report = -1;

void Mark(char letter) {
  const ssize_t ignored = ::write(Report, &letter, 1);
  (void)ignored;
}
void ActionA() {
  Mark('a');
}
void ActionB() {
  Mark('b');
}
void ActionC() {
  Mark('c');
}
void ProgramHandler(int) {
  Mark('p');
}

struct ChildEnd {
  int Status = 0;
  std::string Marks;
};

// Runs body in a child process whose actions report through a pipe.
template <typename Body>
ChildEnd InChild(Body body) {
  int fds[2];
  ChildEnd end;
  if (::pipe(fds) != 0) return end;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    Report = fds[1];
    body();
    ::_exit(99);
  }
  ::close(fds[1]);
  char buffer[64];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) end.Marks.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(child, &end.Status, 0);
  return end;
}

TEST(EndingActionsTest, AtExitTheArmedActionsRunLastArmedFirst) {
  const ChildEnd end = InChild([] {
    ArmEndingAction(ActionA);
    const int b = ArmEndingAction(ActionB);
    ArmEndingAction(ActionC);
    DisarmEndingAction(b);
    std::exit(3);
  });
  ASSERT_TRUE(WIFEXITED(end.Status));
  EXPECT_EQ(WEXITSTATUS(end.Status), 3);
  EXPECT_EQ(end.Marks, "ca");
}

// The later action first, then the earlier one, then the program's own
// handler; after that the signal keeps the program's handler, and exit()
// runs no action a second time.
TEST(EndingActionsTest, ASignalRunsEachActionOnceAndTakesItsFormerCourse) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const ChildEnd end = InChild([signal] {
      struct sigaction own {};
      own.sa_handler = ProgramHandler;
      sigemptyset(&own.sa_mask);
      ::sigaction(signal, &own, nullptr);
      ArmEndingAction(ActionA);
      ArmEndingAction(ActionB);
      ::raise(signal);
      struct sigaction now {};
      ::sigaction(signal, nullptr, &now);
      std::exit(now.sa_handler == ProgramHandler ? 7 : 8);
    });
    ASSERT_TRUE(WIFEXITED(end.Status));
    EXPECT_EQ(WEXITSTATUS(end.Status), 7);
    EXPECT_EQ(end.Marks, "bap");
  }
}

TEST(EndingActionsTest, WithoutAHandlerTheSignalEndsTheProgramAfterTheAction) {
  const ChildEnd end = InChild([] {
    ArmEndingAction(ActionA);
    ::raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(end.Status));
  EXPECT_EQ(WTERMSIG(end.Status), SIGTERM);
  EXPECT_EQ(end.Marks, "a");
}

TEST(EndingActionsTest, DisarmingPutsTheFormerActionsBackAndAnIgnoredSignalStaysIgnored) {
  const ChildEnd end = InChild([] {
    struct sigaction own {};
    own.sa_handler = ProgramHandler;
    sigemptyset(&own.sa_mask);
    ::sigaction(SIGTERM, &own, nullptr);
    ::signal(SIGHUP, SIG_IGN);
    const int a = ArmEndingAction(ActionA);
    ::raise(SIGHUP);  // ignored: no action runs
    DisarmEndingAction(a);
    ::raise(SIGTERM);  // the program's handler alone
    struct sigaction hangup {};
    ::sigaction(SIGHUP, nullptr, &hangup);
    ::_exit(a >= 0 && hangup.sa_handler == SIG_IGN ? 5 : 6);
  });
  ASSERT_TRUE(WIFEXITED(end.Status));
  EXPECT_EQ(WEXITSTATUS(end.Status), 5);
  EXPECT_EQ(end.Marks, "p");
}

// The keyboard's action disarmed while one armed after it (the temporary
// files') still stands: a signal still runs that one, then the program's
// own handler, and never the disarmed one.
TEST(EndingActionsTest, DisarmingOutOfOrderKeepsTheLaterActionsInPlace) {
  const ChildEnd end = InChild([] {
    struct sigaction own {};
    own.sa_handler = ProgramHandler;
    sigemptyset(&own.sa_mask);
    ::sigaction(SIGTERM, &own, nullptr);
    const int a = ArmEndingAction(ActionA);
    ArmEndingAction(ActionB);
    const int c = ArmEndingAction(ActionC);
    DisarmEndingAction(a);
    DisarmEndingAction(c);
    ::raise(SIGTERM);
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    ::_exit(now.sa_handler == ProgramHandler ? 4 : 6);
  });
  ASSERT_TRUE(WIFEXITED(end.Status));
  EXPECT_EQ(WEXITSTATUS(end.Status), 4);
  EXPECT_EQ(end.Marks, "bp");
}

TEST(EndProgramOnSignals, ASignalEndsTheProgramWith128AndItsNumber) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          EndProgramOnSignals();
          std::raise(signal);
          std::_Exit(0);
        },
        testing::ExitedWithCode(128 + signal), "")
        << "signal " << signal;
  }
}

TEST(EndProgramOnSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        EndProgramOnSignals();
        std::raise(SIGHUP);
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
