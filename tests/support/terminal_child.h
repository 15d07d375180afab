#pragma once
// A built program run as a child on a pseudo-terminal of its own, as a shell
// starts it: in a session of its own whose controlling terminal the
// pseudo-terminal is, in its foreground, with standard input, output and
// error on it. The test keeps both ends open, reads what the program writes,
// types bytes, sends signals, and looks at the terminal's mode after the
// program has ended. The environment is the run's own (ChildEnvironment:
// PATH, TZ and the sanitizer options passed on), with TERM set.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/terminal_ends.h"
#include "tests/support/vespera_child.h"

// How a child ended: its exit code, or the signal that killed it.
struct ChildEnd {
  bool Ended = false;   // false: still running when the wait ran out
  bool Exited = false;  // exited, with Code; otherwise killed by Signal
  int Code = -1;
  int Signal = 0;
};

inline std::string Described(const ChildEnd& end) {
  if (!end.Ended) return "still running";
  if (end.Exited) return "exit " + std::to_string(end.Code);
  return "killed by signal " + std::to_string(end.Signal);
}

class TerminalChild {
 public:
  // Starts program on a terminal of columns x rows, with the signals in
  // `ignored` ignored from its start (as a parent that ignores them leaves
  // them to its children).
  TerminalChild(const std::string& program, const ChildRun& run, const std::string& term,
                const std::vector<int>& ignored = {}, int columns = 80, int rows = 25) {
    Pty.Resize(columns, rows);
    ModeBefore = Pty.Mode();
    const ExecLine line(program, run, {{"TERM", term}});
    const std::string dir = run.WorkDir.string();
    std::fflush(nullptr);
    Pid = ::fork();
    if (Pid == 0) {
      ::setsid();
      if (::ioctl(Pty.Slave, TIOCSCTTY, 0) != 0) ::_exit(120);
      for (int fd = 0; fd <= 2; ++fd) {
        if (::dup2(Pty.Slave, fd) < 0) ::_exit(121);
      }
      ::close(Pty.Master);
      if (::chdir(dir.c_str()) != 0) ::_exit(122);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
      for (const int signal : ignored) ::signal(signal, SIG_IGN);
      ::execve(line.Argv[0], line.Argv.data(), line.Envp.data());
      ::_exit(127);
    }
  }
  ~TerminalChild() {
    if (Pid > 0 && !End.Ended) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  // Reads what the program writes until done holds of all of it so far;
  // false when it does not within the limit.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      Read(20);
      if (done(Out)) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
    }
  }
  bool ReadUntilShown(const std::string& text,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return ReadUntil(
        [&text](const std::string& out) { return out.find(text) != std::string::npos; }, limit);
  }

  // Reads until the program has written nothing for quietMs (it has
  // answered the last key and waits for the next).
  void ReadUntilQuiet(int quietMs) {
    std::size_t before = Out.size();
    do {
      before = Out.size();
      Read(quietMs);
    } while (Out.size() != before);
  }

  void Type(const std::string& bytes) const {
    ASSERT_EQ(::write(Pty.Master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  bool Send(int signal) const { return ::kill(Pid, signal) == 0; }

  // Waits for the end within the limit, reading what the program writes
  // meanwhile, so that it never waits for the terminal.
  ChildEnd WaitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!End.Ended) {
      int status = 0;
      const pid_t waited = ::waitpid(Pid, &status, WNOHANG);
      if (waited == Pid) {
        End.Ended = true;
        End.Exited = WIFEXITED(status);
        End.Code = End.Exited ? WEXITSTATUS(status) : -1;
        End.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        break;
      }
      if (waited < 0 && errno != EINTR) break;
      if (std::chrono::steady_clock::now() >= deadline) break;
      Read(5);
    }
    Read(0);
    return End;
  }
  // True while the program runs.
  bool Running() {
    if (End.Ended) return false;
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }

  // Everything the program has written (read so far).
  const std::string& Output() const { return Out; }
  // Whether the terminal's mode is the one it had before the program.
  bool ModeAsBefore() const { return SameMode(Pty.Mode(), ModeBefore); }
  bool Raw() const { return (Pty.Mode().c_lflag & ICANON) == 0; }

  PseudoTerminal Pty;
  pid_t Pid = -1;

 private:
  // What has arrived, waiting at most waitMs for the first byte.
  void Read(int waitMs) {
    for (KeyByte b = ReadKeyByte(Pty.Master, waitMs); b.Status == KeyByteStatus::Byte;
         b = ReadKeyByte(Pty.Master, 0)) {
      Out.push_back(static_cast<char>(b.Value));
    }
  }

  struct termios ModeBefore {};
  std::string Out;
  ChildEnd End;
};
