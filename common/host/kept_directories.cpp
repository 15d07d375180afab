#include "common/host/kept_directories.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "common/host/descriptor.h"

namespace {

struct Kept {
  std::string Key;
  Descriptor Held;
  KeptDirectory Directory;
};

struct KeptSet {
  bool On = false;
  uid_t User = 0;  // the effective user the walks were made as
  std::vector<Kept> Directories;
};

KeptSet& Set() {
  static KeptSet set;
  return set;
}

// The kept directories, once the effective user is the one they were
// walked as (they are let go when it is not).
std::vector<Kept>& ForThisUser() {
  KeptSet& set = Set();
  const uid_t user = geteuid();
  if (user != set.User) {
    set.Directories.clear();
    set.User = user;
  }
  return set.Directories;
}

}  // namespace

KeptDirectories::KeptDirectories() {
  KeptSet& set = Set();
  set.Directories.clear();
  set.User = geteuid();
  set.On = true;
}

KeptDirectories::~KeptDirectories() {
  KeptSet& set = Set();
  set.On = false;
  set.Directories.clear();
}

bool KeepingDirectories() { return Set().On; }

const KeptDirectory* FindKeptDirectory(std::string_view key) {
  if (!Set().On) return nullptr;
  for (const Kept& kept : ForThisUser()) {
    if (kept.Key == key) return &kept.Directory;
  }
  return nullptr;
}

void KeepDirectory(std::string_view key, const KeptDirectory& directory) {
  if (!Set().On || FindKeptDirectory(key) != nullptr) return;
  std::vector<Kept>& kept = ForThisUser();
  Kept entry{std::string(key), Descriptor(fcntl(directory.Fd, F_DUPFD_CLOEXEC, 0)), directory};
  if (!entry.Held.IsOpen()) return;
  entry.Directory.Fd = entry.Held.Get();
  if (kept.size() >= KeptDirectoriesMax) kept.erase(kept.begin());
  kept.push_back(std::move(entry));
}
