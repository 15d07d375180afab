#pragma once
// One run of the generator at a time: a run holds an exclusive lock (flock)
// on the directory its bulletins go to, from before it stages them to its
// end, imports included. Cron jobs that overlap (a slow run, a second
// entry, a run by hand) then never write the same files at once, and never
// import the same call twice. A run that finds the lock held waits for it.
//
// The lock is on the directory itself, opened read-only: nothing is
// created for it, and it goes with the process however the process ends.
// On a file system that takes no locks (common/host/lock_outcome.h) the run
// goes on without it, and is told so.

#include <chrono>
#include <string>

#include "common/host/descriptor.h"
#include "common/host/lock_outcome.h"
#include "common/source_place.h"

// The lock of one run, held while it lives (or until Release).
class RunLock {
 public:
  bool Held() const { return Directory.IsOpen(); }
  // Lets go of the lock now.
  void Release() { Directory.Close(); }

 private:
  friend LockOutcome LockRunDirectory(RunLock&, const std::string&, std::chrono::milliseconds,
                                      SourcePlace);
  Descriptor Directory;  // the locked directory, open
};

// Takes the lock on the existing directory at dosDirectory, waiting up to
// `wait` while another run holds it: Taken, and lock.Held(); Busy when it
// is still held then; Unavailable, with the directory's host path, when
// its file system takes no such locks (nothing is held). A directory that
// cannot be opened raises RunError naming it, as does any other failure.
LockOutcome LockRunDirectory(RunLock& lock, const std::string& dosDirectory,
                             std::chrono::milliseconds wait,
                             SourcePlace where = SourcePlace::Current());
