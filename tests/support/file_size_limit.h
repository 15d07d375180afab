#pragma once
// A full disk for a test: files this process writes may grow to at most a
// given size while the holder lives, and a write beyond it fails (EFBIG) the
// way a write to a full disk fails, instead of raising SIGXFSZ.
#include <signal.h>
#include <sys/resource.h>

struct FileSizeLimit {
  explicit FileSizeLimit(rlim_t limit) {
    Read = getrlimit(RLIMIT_FSIZE, &Saved) == 0;
    if (!Read) return;
    OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = Saved;
    lowered.rlim_cur = limit;
    Lowered = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    if (!Read) return;
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, OldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  rlimit Saved{};
  sighandler_t OldHandler = SIG_DFL;
  bool Read = false;     // the limit before could be read (nothing changes otherwise)
  bool Lowered = false;  // the lower limit is in force
};
