/*
 * Checks raw mode and the timed byte read against pseudo-terminals and pipes. Cases that end or
 * stop the program run in a forked child, which reports through its exit code, while the parent
 * compares the terminal's mode before and after. The parent can do so because both processes share
 * the one terminal, whose mode belongs to the device and not to a process.
 */
#include "common/host/keys.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "common/host/program_signals.h"
#include "common/host/terminal.h"
#include "common/host/terminal_caps.h"
#include "common/host/terminal_paint.h"
#include "tests/support/terminal_ends.h"

namespace {

// Tests only the flags that tell the modes apart here: line editing and echo, CR translation and
// flow control must all be off.
bool IsRaw(const struct termios& mode) {
  return (mode.c_lflag & (ICANON | ECHO)) == 0 && (mode.c_iflag & (ICRNL | IXON)) == 0;
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // A body that returns ends with code 0 through _exit, which skips the exit handlers that the
    // child inherited from the test program.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(RawKeyboardTest, EntersRawModeAndGivesTheModeBack) {
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  const struct termios before = pty.Mode();
  ASSERT_FALSE(IsRaw(before));
  {
    RawKeyboard keyboard(pty.Slave);
    EXPECT_TRUE(keyboard.Raw());
    const struct termios raw = pty.Mode();
    EXPECT_TRUE(IsRaw(raw));
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+C still interrupts";
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
    EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
    // A key arrives at once, without Enter and without an echo.
    ASSERT_EQ(::write(pty.Master, "a\r", 2), 2);
    // With line editing on, this read would time out, since no newline was sent to complete a
    // line.
    const KeyByte a = ReadKeyByte(pty.Slave, 1000);
    EXPECT_EQ(a.Status, KeyByteStatus::Byte);
    EXPECT_EQ(a.Value, 'a');
    EXPECT_EQ(ReadKeyByte(pty.Slave, 1000).Value, '\r') << "CR stays CR";
    EXPECT_EQ(pty.Output(), "");
  }
  EXPECT_TRUE(SameMode(pty.Mode(), before));
}

TEST(RawKeyboardTest, NotATerminalAndASecondHolderChangeNothing) {
  Pipe pipe;
  RawKeyboard onPipe(pipe.Read);
  EXPECT_FALSE(onPipe.Raw());

  PseudoTerminal pty;
  const struct termios before = pty.Mode();
  {
    RawKeyboard first(pty.Slave);
    ASSERT_TRUE(first.Raw());
    {
      // The first holder is active, so this constructor returns before it touches the terminal,
      // and the destructor of a holder that owns nothing does the same.
      RawKeyboard second(pty.Slave);
      EXPECT_FALSE(second.Raw());
    }
    EXPECT_TRUE(IsRaw(pty.Mode())) << "the second holder's end leaves raw mode on";
  }
  EXPECT_TRUE(SameMode(pty.Mode(), before));
}

// Every ending signal gives the screen back, then the mode, and ends the
// program with 128 + its number.
TEST(RawKeyboardTest, ModeComesBackOnEachEndingSignalAfterTheScreenIsGivenBack) {
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE(signal);
    PseudoTerminal pty;
    const struct termios before = pty.Mode();
    const TerminalCaps caps = AnsiTerminalCaps();
    const int status = InChild([&] {
      TerminalScreen screen(pty.Slave, caps, ScreenMode::Alternate);
      RawKeyboard keyboard(pty.Slave);
      if (!keyboard.Raw()) ::_exit(1);
      ::raise(signal);
      ::_exit(2);  // not reached: the signal ends the child
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    // A signal numbered 15 gives 143. The child's own codes are 1 when raw mode was not entered
    // and 2 when the signal did not end it.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_TRUE(SameMode(pty.Mode(), before));
    const std::string out = pty.Output();
    // The two parts are searched for as one text, so the leave sequence must follow the reset
    // bytes directly.
    const std::string reset = TerminalResetBytes(caps) + caps.LeaveAlternate;
    EXPECT_NE(out.find(reset), std::string::npos);
  }
}

TEST(RawKeyboardTest, IgnoredSignalStaysIgnored) {
  PseudoTerminal pty;
  const int status = InChild([&] {
    ::signal(SIGHUP, SIG_IGN);
    // The signal is ignored before the holder is made, so adding the ending action must not
    // replace that with a handler.
    RawKeyboard keyboard(pty.Slave);
    ::raise(SIGHUP);
    ::_exit(IsRaw(pty.Mode()) ? 5 : 6);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // Code 5 means the child lived on with the terminal still raw; an ending by SIGHUP, number 1,
  // would have given 129.
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(RawKeyboardTest, ModeComesBackAtExit) {
  PseudoTerminal pty;
  const struct termios before = pty.Mode();
  const int status = InChild([&] {
    RawKeyboard keyboard(pty.Slave);
    // exit() ends the program without ending the holder.
    std::exit(keyboard.Raw() ? 3 : 4);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // Code 3 shows that raw mode was really entered, without which an unchanged mode would prove
  // nothing.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(SameMode(pty.Mode(), before));
}

TEST(RawKeyboardTest, NoStopWhileRawAndTheFormerCourseOfSIGTSTPAfter) {
  PseudoTerminal pty;
  Pipe report;
  const struct termios before = pty.Mode();
  const pid_t child = ::fork();
  if (child == 0) {
    // A group of its own, so that a stop is not discarded as one of an
    // orphaned group would be.
    ::setpgid(0, 0);
    {
      RawKeyboard keyboard(pty.Slave);
      if (!keyboard.Raw()) ::_exit(1);
      ::raise(SIGTSTP);
      // Written only once the raise above has passed without a stop, so the parent can tell a stop
      // inside the holder's life from one after it.
      const ssize_t ignored = ::write(report.Write, "r", 1);
      (void)ignored;
    }
    ::raise(SIGTSTP);  // stops the child: the former course is back
    ::_exit(5);
  }
  // Each stop is looked at, then the child is continued.
  int stops = 0;
  int status = 0;
  // WUNTRACED makes waitpid return for a stop as well as for an end. A fifth stop leaves the loop
  // with the child still stopped, and it is then killed and reaped.
  while (::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status) && stops < 4) {
    ++stops;
    EXPECT_EQ(report.Drain(), "r") << "stopped while the holder had the terminal raw";
    EXPECT_TRUE(SameMode(pty.Mode(), before)) << "stopped with the terminal raw";
    ::kill(child, SIGCONT);
  }
  if (WIFSTOPPED(status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "the child keeps stopping";
  }
  EXPECT_EQ(stops, 1) << "stopped once, after the holder";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(RawKeyboardTest, KeysTypedButNotReadAreDroppedWithTheRawMode) {
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  {
    RawKeyboard keyboard(pty.Slave);
    ASSERT_TRUE(keyboard.Raw());
    ASSERT_EQ(::write(pty.Master, "ab\x1b[A\r", 6), 6);
    struct pollfd typed {};
    typed.fd = pty.Slave;
    typed.events = POLLIN;
    // The keys must be waiting in the terminal before the holder ends, or there would be nothing
    // for its flush to drop.
    ASSERT_EQ(::poll(&typed, 1, 1000), 1) << "the keys never arrived";
  }
  EXPECT_EQ(ReadKeyByte(pty.Slave, 50).Status, KeyByteStatus::TimedOut)
      << "keys typed in raw mode are left for the shell";
  // Keys typed afterwards are there to read.
  ASSERT_EQ(::write(pty.Master, "z\n", 2), 2);
  // The newline sent after z completes the line, which a terminal back in line mode needs before
  // it hands over a byte.
  const KeyByte z = ReadKeyByte(pty.Slave, 1000);
  EXPECT_EQ(z.Status, KeyByteStatus::Byte);
  EXPECT_EQ(z.Value, 'z');
}

TEST(RawKeyboardTest, AfterAStopAndAContinueRawModeIsBackAndTheWaitSaysSo) {
  PseudoTerminal pty;
  ASSERT_GE(pty.Slave, 0);
  const struct termios before = pty.Mode();
  const pid_t child = ::fork();
  if (child == 0) {
    // Bit 1 stands for the repaint answer and bit 2 for raw mode being back, so a child that saw
    // both ends with 3.
    int code = 0;
    {
      RawKeyboard keyboard(pty.Slave);
      // Only a wait without a limit watches for the repaint signal, hence the negative timeout.
      const KeyByte key = ReadKeyByte(pty.Slave, -1);
      if (key.Status == KeyByteStatus::Repaint) code |= 1;
      if (IsRaw(pty.Mode())) code |= 2;
    }
    ::_exit(code);
  }
  // Once the child waits for a key: stopped, the mode put back as its shell
  // would, then continued.
  for (int i = 0; i < 200 && !IsRaw(pty.Mode()); ++i) ::usleep(5000);
  // The loop above allows 200 times 5 ms, about a second, for raw mode to appear. The further 50
  // ms let the child go on into its wait, which begins after the mode has changed.
  ASSERT_TRUE(IsRaw(pty.Mode()));
  ::usleep(50000);
  ::kill(child, SIGSTOP);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  // Takes the shell's part. Without this change the terminal would have stayed raw throughout, and
  // the child's second bit would say nothing about the continue.
  ASSERT_EQ(::tcsetattr(pty.Slave, TCSANOW, &before), 0);
  ::kill(child, SIGCONT);
  pid_t waited = 0;
  // WNOHANG gives 0 while the child runs, so a child that never wakes costs about two seconds and
  // does not hang the test.
  for (int i = 0; i < 200 && waited == 0; ++i) {
    waited = ::waitpid(child, &status, WNOHANG);
    if (waited == 0) ::usleep(10000);
  }
  if (waited == 0) {
    // Still waiting for a key: a line (the mode may be the shell's) ends
    // the wait, and the test.
    ASSERT_EQ(::write(pty.Master, "x\n", 2), 2);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status) & 1, 1) << "the wait went on after the continue";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 2) << "the shell's mode stayed after the continue";
  EXPECT_TRUE(SameMode(pty.Mode(), before)) << "the mode is back after the holder";
}

TEST(ReadKeyByteTest, ByteTimeoutAndEnd) {
  Pipe pipe;
  ASSERT_EQ(::write(pipe.Write, "z", 1), 1);
  // A limit of 0 still delivers a byte that is already there.
  const KeyByte z = ReadKeyByte(pipe.Read, 0);
  EXPECT_EQ(z.Status, KeyByteStatus::Byte);
  EXPECT_EQ(z.Value, 'z');

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadKeyByte(pipe.Read, 40).Status, KeyByteStatus::TimedOut);
  // The wait is reckoned in whole milliseconds and can end slightly before 40, so the check leaves
  // a margin.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));

  pipe.CloseWrite();
  // With the write end closed the read gives 0 bytes, which ends even a wait without a limit.
  EXPECT_EQ(ReadKeyByte(pipe.Read, -1).Status, KeyByteStatus::Ended);
  // The negative descriptor is answered before the poll, which would skip it and report a timeout
  // after 10 ms.
  EXPECT_EQ(ReadKeyByte(-1, 10).Status, KeyByteStatus::Ended);
}

}  // namespace
