/*
 * Checks the signal layer by raising real signals and looking at what is left behind. A test whose
 * signal may end the process runs in a forked child: the actions write one letter each into a
 * pipe, and the parent compares the collected letters and the wait status with what it expects.
 * The children also keep changed signal actions and added ending actions out of the test process.
 * The tests of holds and of repaint signals run in the test process itself, so they clear the wake
 * and compare the count with a starting value.
 */
#include "common/host/program_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the actions did, in order: each writes its letter into the pipe.
int Report = -1;

// Runs inside the signal handler as well as in test bodies, so it makes a single write and nothing
// that could allocate or lock. As handler and body write to the same pipe, the letters show the
// order between them.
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
void ActionD() {
  Mark('d');
}

struct ChildEnd {
  int Status = 0;
  std::string Marks;
};

// Runs body in a child process whose actions report through a pipe; the
// child ends with 99 when body returns.
template <typename Body>
ChildEnd InChild(Body body) {
  int fds[2];
  ChildEnd end;
  if (::pipe(fds) != 0) return end;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // Set in the child only; the parent's copy stays -1.
    Report = fds[1];
    body();
    ::_exit(99);
  }
  ::close(fds[1]);
  // The read loop ends when no write end is left open, which is why the parent closes its own
  // first: the end of file then comes with the end of the child. Waiting only after the pipe is
  // drained keeps a child with much to write from blocking for good.
  char buffer[64];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) end.Marks.append(buffer, n);
  ::close(fds[0]);
  ::waitpid(child, &end.Status, 0);
  return end;
}

// The exit code of a child that exited, or a text that says how it ended.
std::string HowItEnded(int status) {
  // An ending by the handler and a death by the signal's default action look different here:
  // SIGTERM (15) gives "exit 143" when handled and "killed by signal 15" when not.
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// With a null new set the first argument has no effect: the mask is read and not changed.
bool Blocked(int signal) {
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(EndingSignals, EveryCatchableSignalThatWouldEndTheProgramButTheFaultSignals) {
  std::vector<int> expected = {SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2,   SIGPIPE,
                               SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                               SIGIO,   SIGSYS,  SIGSTKFLT, SIGPWR};
  // The C library settles the range of real-time signals at run time, so they cannot stand in the
  // list above.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) expected.push_back(signal);
  // The vectors are compared place by place, and the list above is not in numerical order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(EndingSignals(), expected);
}

// Each ending signal runs the actions, the one added last first, and ends
// the program with 128 + its number; a withdrawn action does not run.
TEST(EndingSignals, EachRunsTheActionsLastAddedFirstAndEndsWith128AndItsNumber) {
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    // A fresh child for each signal, since the handler ends the process that raises it.
    const ChildEnd end = InChild([signal] {
      EndProgramOnSignals();
      AddEndingAction(ActionA);
      const int b = AddEndingAction(ActionB);
      AddEndingAction(ActionC);
      WithdrawEndingAction(b);
      ::raise(signal);
    });
    EXPECT_EQ(HowItEnded(end.Status), "exit " + std::to_string(128 + signal));
    // Added a, b, c with b withdrawn: the last added runs first, so c comes before a.
    EXPECT_EQ(end.Marks, "ca");
  }
}

// Without EndProgramOnSignals, the first action puts the handler in place.
TEST(EndingSignals, AnActionAloneTakesTheSignalsToo) {
  const ChildEnd end = InChild([] {
    AddEndingAction(ActionA);
    ::raise(SIGUSR1);
  });
  EXPECT_EQ(HowItEnded(end.Status), "exit " + std::to_string(128 + SIGUSR1));
  EXPECT_EQ(end.Marks, "a");
}

// Signals that do not end the program, and the faults, keep their course.
TEST(EndingSignals, OtherSignalsKeepTheirCourse) {
  struct Case {
    int Signal;
    std::string Ends;
  };
  // Exit 7 means that raise returned: SIGCHLD and SIGURG are ignored by default, and the handler
  // for SIGWINCH and SIGCONT comes back. SIGABRT keeps its default action, so it kills the child
  // without running the action.
  const std::vector<Case> cases = {
      {SIGCHLD, "exit 7"},
      {SIGURG, "exit 7"},
      {SIGWINCH, "exit 7"},
      {SIGCONT, "exit 7"},
      {SIGABRT, "killed by signal " + std::to_string(SIGABRT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.Signal));
    const ChildEnd end = InChild([&c] {
      // Keeps the SIGABRT case from leaving a core file.
      const struct rlimit noCore { 0, 0 };
      ::setrlimit(RLIMIT_CORE, &noCore);
      EndProgramOnSignals();
      TakeRepaintSignals();
      AddEndingAction(ActionA);
      ::raise(c.Signal);
      ::_exit(7);
    });
    EXPECT_EQ(HowItEnded(end.Status), c.Ends);
    // Stays empty for exit 7 too, because _exit does not run what is registered for exit().
    EXPECT_EQ(end.Marks, "");
  }
}

TEST(EndingSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  // An ignored signal stays ignored across exec, so setting SIG_IGN before the layer starts stands
  // for a parent such as nohup.
  for (const int signal : {SIGHUP, SIGPIPE, SIGUSR1, SIGRTMIN}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    const ChildEnd end = InChild([signal] {
      ::signal(signal, SIG_IGN);
      EndProgramOnSignals();
      AddEndingAction(ActionA);
      ::raise(signal);
      struct sigaction now {};
      ::sigaction(signal, nullptr, &now);
      ::_exit(now.sa_handler == SIG_IGN ? 5 : 6);
    });
    EXPECT_EQ(HowItEnded(end.Status), "exit 5");
    EXPECT_EQ(end.Marks, "");
  }
}

TEST(EndingActions, AtExitTheyRunLastAddedFirstWhateverTheOrderOfWithdrawal) {
  const ChildEnd end = InChild([] {
    const int a = AddEndingAction(ActionA);
    AddEndingAction(ActionB);
    const int c = AddEndingAction(ActionC);
    WithdrawEndingAction(a);
    WithdrawEndingAction(c);
    // Only b is left at this point; with d and a added after it the order is b, d, a, and exit()
    // runs them backwards: "adb".
    AddEndingAction(ActionD);
    AddEndingAction(ActionA);
    WithdrawEndingAction(-1);
    std::exit(3);
  });
  EXPECT_EQ(HowItEnded(end.Status), "exit 3");
  EXPECT_EQ(end.Marks, "adb");
}

TEST(EndingActions, NoRoomLeftAddsNothing) {
  const ChildEnd end = InChild([] {
    // The test asks for room for at least four actions and does not fix the exact limit.
    int added = 0;
    while (AddEndingAction(ActionA) >= 0) ++added;
    ::_exit(added >= 4 && AddEndingAction(ActionB) == -1 && AddEndingAction(nullptr) == -1 ? 0 : 1);
  });
  EXPECT_EQ(HowItEnded(end.Status), "exit 0");
}

// A signal that comes while the signals are held acts once the hold ends.
TEST(SignalsHeld, AnEndingSignalWaitsForTheEndOfTheHold) {
  const ChildEnd end = InChild([] {
    AddEndingAction(ActionA);
    {
      // The raised signal stays pending while this lives. The destructor lets it go, and the
      // handler ends the program before the next statement: h, then a, never x.
      const SignalsHeld held;
      ::raise(SIGTERM);
      Mark('h');
    }
    Mark('x');  // not reached
  });
  EXPECT_EQ(HowItEnded(end.Status), "exit " + std::to_string(128 + SIGTERM));
  EXPECT_EQ(end.Marks, "ha");
}

// Each hold lets go of the signals it held back itself, and no others.
TEST(SignalsHeld, NestedHoldsLetGoOfTheirOwnSignalsOnly) {
  // The checks after the holds mean something only if neither signal was blocked beforehand.
  ASSERT_FALSE(Blocked(SIGWINCH));
  ASSERT_FALSE(Blocked(SIGTERM));
  {
    const SignalsHeld repaint(HeldSignals::Repaint);
    EXPECT_TRUE(Blocked(SIGWINCH));
    EXPECT_TRUE(Blocked(SIGCONT));
    EXPECT_FALSE(Blocked(SIGTERM));
    {
      // SIGWINCH and SIGCONT belong to this set too, but the outer hold already has them, so this
      // one does not count them as its own and leaves them blocked when it ends.
      const SignalsHeld handled;
      EXPECT_TRUE(Blocked(SIGTERM));
      EXPECT_TRUE(Blocked(SIGRTMAX));
      EXPECT_FALSE(Blocked(SIGCHLD));
    }
    EXPECT_TRUE(Blocked(SIGWINCH)) << "still held by the outer hold";
    EXPECT_FALSE(Blocked(SIGTERM));
  }
  EXPECT_FALSE(Blocked(SIGWINCH));
  {
    const SignalsHeld allBut(HeldSignals::EveryButRepaint);
    EXPECT_TRUE(Blocked(SIGTERM));
    EXPECT_TRUE(Blocked(SIGCHLD));
    EXPECT_FALSE(Blocked(SIGWINCH));
    EXPECT_FALSE(Blocked(SIGCONT));
  }
  {
    const SignalsHeld every(HeldSignals::Every);
    EXPECT_TRUE(Blocked(SIGWINCH));
    EXPECT_TRUE(Blocked(SIGCHLD));
  }
  EXPECT_FALSE(Blocked(SIGCHLD));
  EXPECT_FALSE(Blocked(SIGTERM));
}

// The program's own write into a pipe without a reader, and a SIGPIPE that
// another process sends.
TEST(BrokenPipe, TheProgramsOwnWriteFailsOrEndsIt) {
  struct Case {
    const char* Name;
    BrokenPipeWrites Writes;
    bool SentByTheParent;
    std::string Ends;
    std::string Marks;
  };
  const std::vector<Case> cases = {
      {"own write, ending", BrokenPipeWrites::EndTheProgram, false,
       "exit " + std::to_string(128 + SIGPIPE), "a"},
      {"own write, failing", BrokenPipeWrites::Fail, false, "exit 4", "e"},
      {"sent, failing", BrokenPipeWrites::Fail, true, "exit " + std::to_string(128 + SIGPIPE),
       "wa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Nothing is ever written here. The parent keeps the write end open until the child has ended,
    // so the child's read blocks instead of meeting an end of file.
    int toChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(fds[0]);
      ::close(toChild[1]);
      Report = fds[1];
      EndProgramOnSignals(c.Writes);
      const int a = AddEndingAction(ActionA);
      if (c.SentByTheParent) {
        Mark('w');
        char byte = 0;
        const ssize_t ignored = ::read(toChild[0], &byte, 1);  // until the signal ends it
        (void)ignored;
        ::_exit(5);
      }
      // A pipe whose only read end is closed at once: writing to it raises SIGPIPE in the writer.
      int broken[2];
      if (::pipe(broken) != 0) ::_exit(2);
      ::close(broken[0]);
      // Reached with a result only under Fail; under EndTheProgram the handler ends the child
      // within the write, with exit code 128 + 13 = 141.
      const bool failed = ::write(broken[1], "x", 1) < 0 && errno == EPIPE;
      if (failed) Mark('e');
      WithdrawEndingAction(a);
      ::_exit(failed ? 4 : 3);
    }
    ::close(fds[1]);
    ::close(toChild[0]);
    std::string marks;
    char buffer[16];
    ssize_t n = 0;
    if (c.SentByTheParent) {
      // The w tells that the handler and the action are in place; a signal sent earlier could kill
      // the child by its default action. The short sleep then gives the child time to enter its
      // read.
      ASSERT_EQ(::read(fds[0], buffer, 1), 1);
      marks.push_back(buffer[0]);
      ::usleep(20000);
      ASSERT_EQ(::kill(child, SIGPIPE), 0);
    }
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) marks.append(buffer, n);
    ::close(fds[0]);
    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(HowItEnded(status), c.Ends);
    EXPECT_EQ(marks, c.Marks);
  }
}

int ContinueReport = -1;
void ReportContinued() {
  const ssize_t ignored = ::write(ContinueReport, "c", 1);
  (void)ignored;
}

// A time limit of 0 makes poll answer at once. The descriptor is checked first because it is -1
// before TakeRepaintSignals.
bool WakeReadable() {
  struct pollfd wake {};
  wake.fd = RepaintWake();
  wake.events = POLLIN;
  return wake.fd >= 0 && ::poll(&wake, 1, 0) == 1;
}

TEST(RepaintSignals, CountedTheyWakeTheWaitAndEachContinueRunsTheActions) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ContinueReport = fds[1];
  ASSERT_TRUE(TakeRepaintSignals());
  ClearRepaintWake();
  EXPECT_FALSE(WakeReadable());
  // The count runs from the start of the program and is never set back, so only differences from
  // here are compared.
  const unsigned before = RepaintSignalCount();
  const int added = AddContinueAction(ReportContinued);
  ASSERT_GE(added, 0);
  ::raise(SIGWINCH);
  EXPECT_EQ(RepaintSignalCount(), before + 1);
  EXPECT_TRUE(WakeReadable());
  ::raise(SIGCONT);
  ::raise(SIGCONT);
  EXPECT_EQ(RepaintSignalCount(), before + 3);
  ClearRepaintWake();
  EXPECT_FALSE(WakeReadable()) << "cleared, it waits for the next";
  // Only the action goes: the next SIGCONT is still counted and still wakes the wait, but writes
  // no c.
  WithdrawContinueAction(added);
  ::raise(SIGCONT);
  EXPECT_EQ(RepaintSignalCount(), before + 4);
  EXPECT_TRUE(WakeReadable());
  ClearRepaintWake();
  {
    // Held back, a signal comes once the hold ends.
    const SignalsHeld held(HeldSignals::Repaint);
    ::raise(SIGWINCH);
    EXPECT_EQ(RepaintSignalCount(), before + 4);
  }
  EXPECT_EQ(RepaintSignalCount(), before + 5);
  ClearRepaintWake();
  ::close(fds[1]);
  std::string continued;
  char buffer[16];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) continued.append(buffer, n);
  ::close(fds[0]);
  // Three SIGCONTs were raised, the third after the withdrawal.
  EXPECT_EQ(continued, "cc") << "on each SIGCONT while added";
}

// The program's system calls are not broken off by a repaint signal.
TEST(RepaintSignals, SystemCallsGoOnThroughThem) {
  ASSERT_TRUE(TakeRepaintSignals());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The child signals after about 50 ms, when the parent should be blocked in its read, and writes
  // z about 50 ms later. A read that the signal broke off would give -1 with EINTR instead of the
  // byte.
  const pid_t child = ::fork();
  if (child == 0) {
    ::usleep(50000);
    ::kill(::getppid(), SIGWINCH);
    ::usleep(50000);
    const ssize_t ignored = ::write(fds[1], "z", 1);
    (void)ignored;
    ::_exit(0);
  }
  char byte = 0;
  errno = 0;
  EXPECT_EQ(::read(fds[0], &byte, 1), 1) << "errno " << errno;
  EXPECT_EQ(byte, 'z');
  ::waitpid(child, nullptr, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  ClearRepaintWake();
}

TEST(Suspend, IgnoredUntilPutBack) {
  // Run in a child because a SIGTSTP that is not ignored would stop the whole test program. The
  // exit codes 1, 2 and 3 tell which step failed.
  const ChildEnd end = InChild([] {
    if (!IgnoreSuspend()) ::_exit(1);
    ::raise(SIGTSTP);  // ignored: no stop
    struct sigaction now {};
    ::sigaction(SIGTSTP, nullptr, &now);
    if (now.sa_handler != SIG_IGN) ::_exit(2);
    RestoreSuspend();
    ::sigaction(SIGTSTP, nullptr, &now);
    ::_exit(now.sa_handler == SIG_DFL ? 0 : 3);
  });
  EXPECT_EQ(HowItEnded(end.Status), "exit 0");
}

}  // namespace
