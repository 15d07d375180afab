#pragma once
// A piece of a test run in a process of its own, next to the test and to the
// generator runs it starts: the concurrency test's writer (playing the BBS
// and the mailer) and its reader (playing a BBS node that shows the
// bulletins). The child ends with the function's result as its exit code,
// without running the test program's exit handlers or its test framework.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

struct ForkedChild {
  pid_t Pid = -1;
};

// Starts body() in a forked copy of this process. Pid stays -1 when no
// process could be made.
template <typename Body>
ForkedChild StartChild(Body body) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ForkedChild child;
  child.Pid = fork();
  if (child.Pid == 0) {
    int code = 120;
    try {
      code = body();
    } catch (...) {
      code = 121;
    }
    std::_Exit(code);
  }
  return child;
}

// Waits for the child to end: its exit code, 128 + the signal's number when
// a signal ended it, -1 when there is no such child.
inline int WaitForChild(ForkedChild& child) {
  if (child.Pid <= 0) return -1;
  int status = 0;
  pid_t ended = -1;
  do {
    ended = waitpid(child.Pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  child.Pid = -1;
  if (ended < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
