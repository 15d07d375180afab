#pragma once
// An open listing of a host directory, closed on every way out.
#include <dirent.h>
#include <fcntl.h>

#include "common/host/retried_calls.h"

class DirectoryListing {
 public:
  // The directory open at directoryFd (for a way to it, O_PATH, will do),
  // opened again to be read; it is never a link's target.
  explicit DirectoryListing(int directoryFd) {
    const int fd = OpenPathAt(directoryFd, ".",
                              O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    Dir = fdopendir(fd);
    if (Dir == nullptr) CloseDescriptor(fd);
  }
  ~DirectoryListing() {
    if (Dir != nullptr) closedir(Dir);
  }
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // False when the directory could not be opened (errno tells why).
  bool IsOpen() const { return Dir != nullptr; }
  // The next entry's name; null after the last.
  const char* Next() {
    const dirent* entry = readdir(Dir);
    return entry != nullptr ? entry->d_name : nullptr;
  }

  DIR* Dir = nullptr;
};
