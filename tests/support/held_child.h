#pragma once
// A program of the end-to-end tests (the built generator, mostly) started in
// a child process that is held before it runs until the test lets it go:
// the test knows the process id of the run before the run does anything
// (and may prepare files named for it), and may let several runs go at the
// same moment. Standard output and error are caught in files, as RunChild
// does; the environment is ChildEnvironment's.
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/vespera_child.h"

// The pipe that held children wait on: each takes one byte from it before
// it runs. A child that finds the pipe closed without a byte ends with
// NeverLetGo and runs nothing.
struct StartGate {
  StartGate() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      Read = fds[0];
      Write = fds[1];
    }
  }
  ~StartGate() {
    if (Read >= 0) close(Read);
    if (Write >= 0) close(Write);
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // Lets `runs` held children go, all with one write.
  bool Open(int runs) const {
    const std::string bytes(static_cast<std::size_t>(runs), 'g');
    return write(Write, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  int Read = -1;
  int Write = -1;
};

// The exit code of a held child that was never let go.
constexpr int NeverLetGo = 126;

struct HeldChild {
  pid_t Pid = -1;                  // -1 when no child could be made
  std::filesystem::path Capture;  // the files out and err
};

// Starts program with run's arguments in run.WorkDir, held at gate (run's
// Unprivileged is not looked at).
inline HeldChild HoldChild(const std::string& program, const ChildRun& run,
                           const StartGate& gate) {
  static std::atomic<int> serial{0};
  HeldChild held;
  held.Capture = run.WorkDir / (".held-" + std::to_string(getpid()) + "-" +
                                std::to_string(serial.fetch_add(1)));
  std::filesystem::create_directories(held.Capture);
  // Everything the child needs is made before the fork.
  const std::string out = (held.Capture / "out").string();
  const std::string err = (held.Capture / "err").string();
  const std::string dir = run.WorkDir.string();
  const ExecLine line(program, run);
  std::fflush(nullptr);

  held.Pid = fork();
  if (held.Pid == 0) {
    close(gate.Write);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0) _exit(127);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || dup2(o, 1) < 0) _exit(127);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (e < 0 || dup2(e, 2) < 0) _exit(127);
    if (chdir(dir.c_str()) != 0) _exit(127);
    char byte = 0;
    ssize_t got = -1;
    do {
      got = read(gate.Read, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) _exit(NeverLetGo);
    // A program without a directory is looked for along the test's PATH.
    execvpe(line.Argv[0], line.Argv.data(), line.Envp.data());
    _exit(127);
  }
  return held;
}

inline HeldChild HoldVespera(const ChildRun& run, const StartGate& gate) {
  return HoldChild(VesperaProgram(), run, gate);
}

// True while the child runs (or waits at its gate).
inline bool StillRunning(const HeldChild& held) {
  if (held.Pid <= 0) return false;
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(held.Pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Waits for the held child to end, at most `limit` (then it is killed):
// its exit code, or 128 + the number of the signal that ended it; -1 when
// there is no such child.
inline ChildResult FinishChild(HeldChild& held,
                               std::chrono::milliseconds limit = std::chrono::minutes(5)) {
  ChildResult result;
  if (held.Pid <= 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  pid_t ended = -1;
  for (;;) {
    ended = waitpid(held.Pid, &status, WNOHANG);
    if (ended != 0 && !(ended < 0 && errno == EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(held.Pid, SIGKILL);
      do {
        ended = waitpid(held.Pid, &status, 0);
      } while (ended < 0 && errno == EINTR);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  held.Pid = -1;
  if (ended < 0) return result;
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.ExitCode = 128 + WTERMSIG(status);
  result.Out = ReadFileBytes(held.Capture / "out");
  result.Err = ReadFileBytes(held.Capture / "err");
  std::error_code ignored;
  std::filesystem::remove_all(held.Capture, ignored);
  return result;
}
