#pragma once
// An open listing of a host directory, closed on every way out.
#include <dirent.h>

#include <string>

class DirectoryListing {
 public:
  explicit DirectoryListing(const std::string& hostPath) : Dir(opendir(hostPath.c_str())) {}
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

  DIR* Dir;
};
