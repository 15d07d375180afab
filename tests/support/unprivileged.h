#pragma once
// Checks of what file modes forbid, made in a child process that has given
// up root's privileges: root may open any file, nobody may not.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The exit code of a child that could not give up its privileges.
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
// child's exit code (body's result, 0 to 255); -1 when there was no child,
// it did not end normally or it could not drop its privileges.
template <typename Body>
int ExitCodeAsNobody(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    BecomeNobody();
    _exit(body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == PrivilegesKept ? -1 : WEXITSTATUS(status);
}
