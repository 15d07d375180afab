#pragma once
// Checks of what file modes forbid, made in a child process that has given
// up root's privileges: root may open any file, nobody may not.
#include <grp.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// The name of the user the tests run as. Given as VESPERA_USER, it keeps a
// run that the tests start as root from becoming the owner of the RA
// directory (here root all the same), also where the run is made without
// an RA directory at all, so that it reaches the stops about RA.
inline std::string TestUserName() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? std::string(entry->pw_name) : std::to_string(geteuid());
}

// The exit code of a child that could not give up its privileges; no body
// run as nobody answers it.
constexpr int PrivilegesKept = 99;

// In a child process (a death test's, or one of ExitCodeAsNobody): a
// process of root becomes the user nobody, without supplementary groups;
// any other process stays as it is. Ends the child with PrivilegesKept when
// the privileges cannot be dropped.
inline void BecomeNobody() {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
      setresuid(65534, 65534, 65534) != 0) {
    _exit(PrivilegesKept);
  }
}

// Runs body() in a forked child that became nobody first, and answers the
// child's exit code: body's result (0 to 255), or PrivilegesKept when the
// child could not give up its privileges, the one case in which the test
// cannot be made here and may be skipped. A child that does not end by
// exiting (an abort, a crash, a sanitizer's report) fails the test, as a
// fork or a wait that fails does; -1 is then answered.
template <typename Body>
int ExitCodeAsNobody(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    BecomeNobody();
    _exit(body());
  }
  if (child < 0) {
    ADD_FAILURE() << "no child process: " << std::strerror(errno);
    return -1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the child process was lost: " << std::strerror(errno);
    return -1;
  }
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the unprivileged child died of signal " << WTERMSIG(status) << " ("
                  << strsignal(WTERMSIG(status)) << ")";
    return -1;
  }
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "the unprivileged child did not end by exiting (status " << status << ")";
    return -1;
  }
  return WEXITSTATUS(status);
}
