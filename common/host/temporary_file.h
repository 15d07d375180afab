#pragma once
// The temporary files in which our own files (the bulletins, the control
// file) get their new content before it takes their place.
//
// A temporary file lies in the directory of the file it is to replace,
// under a name of its own pattern that no other user can guess:
//   .vsp-<process id>-<12 random letters and digits>.tmp
// It is created exclusively (a name that is taken is never opened, a link
// there never followed; another random name is tried), with the permission
// bits a new file gets (0666 less the umask). It is made, removed and put
// in place relative to an open descriptor of its directory (the one the
// walk of the replaced file's path holds, common/host/path_walk.h), so
// that nothing on the directory's path is looked at again and only the
// length of its name counts against the host's limits: wherever the file
// it replaces can be written, so can its temporary.
//
// From its creation until it is put in place or removed, its name is held
// where the ending signals can find it: every ending signal
// (common/host/program_signals.h) removes every pending temporary before
// the program ends. A temporary left by a process that was killed outright
// (SIGKILL, a power cut) is removed by a later run through
// RemoveStaleTemporaries.

#include <cstddef>
#include <string>

// A new temporary file, open for writing.
struct TemporaryFile {
  int Fd = -1;           // -1 when it could not be made; the holder closes it
  int Errno = 0;         // why not
  int DirectoryFd = -1;  // the directory it was made in, as given
  std::string Name;      // its name in the directory
  std::string Path;      // its host path, to name it in messages
};

// Makes a new temporary file in the directory open at directoryFd (for a
// way to it, O_PATH, will do), whose host path dirPath is, and holds its
// name for the ending signals until ForgetTemporary: the directory's
// descriptor must stay open until then.
TemporaryFile CreateTemporaryFile(int directoryFd, const std::string& dirPath);

// The temporary of that name in the directory open at directoryFd has been
// put in place or removed: the ending signals no longer remove it. Called
// before the directory's descriptor is closed.
void ForgetTemporary(int directoryFd, const std::string& name);

// True when name has the pattern of our temporary files; pid is then the
// process that made it.
bool IsTemporaryName(const std::string& name, long& pid);

// Removes from the directory open at directoryFd every temporary file of
// our pattern that belongs to the program's effective user and whose
// process no longer exists. Answers how many were removed. A directory
// that cannot be read is left alone.
std::size_t RemoveStaleTemporaries(int directoryFd);
