#pragma once
// Locks held as another program would hold them: the run lock of a
// directory held by the test itself, as another run of the generator would
// hold it (common/host/run_lock.h: flock on the directory, opened
// read-only); a record lock over a whole file held by a child process, as
// the mailer holds one on its files (record locks are the process's own:
// the test's own would not keep the test out).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

struct HeldLock {
  explicit HeldLock(const std::filesystem::path& dir) {
    Fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Held = Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }

  int Fd = -1;
  bool Held = false;
};

struct HeldRecordLock {
  explicit HeldRecordLock(const std::filesystem::path& file) {
    int ready[2];
    if (pipe(ready) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      const int fd = open(file.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const bool held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
      (void)!write(ready[1], held ? "y" : "n", 1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char answer = 'n';
    Held = Pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~HeldRecordLock() { Release(); }
  HeldRecordLock(const HeldRecordLock&) = delete;
  HeldRecordLock& operator=(const HeldRecordLock&) = delete;

  // The holder ends, and its lock with it.
  void Release() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
  }

  pid_t Pid = -1;
  bool Held = false;
};
