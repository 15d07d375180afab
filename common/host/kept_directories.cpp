/*
 * Holds one process-wide list of open directories under text keys, which works only while a
 * KeptDirectories lives. A walk asks KeepingDirectories first, because the lookup itself does not
 * compare the effective user. Entries own their descriptors, so clearing the list closes them.
 */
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

bool KeepingDirectories() {
  KeptSet& set = Set();
  if (!set.On) return false;
  // Those walked as another user are let go.
  const uid_t user = geteuid();
  if (user != set.User) {
    set.Directories.clear();
    set.User = user;
  }
  return true;
}

// The pointer leads into the vector, so it is good only until the next KeepDirectory, which may
// erase or move entries.
const KeptDirectory* FindKeptDirectory(std::string_view key) {
  if (!Set().On) return nullptr;
  for (const Kept& kept : Set().Directories) {
    if (kept.Key == key) return &kept.Directory;
  }
  return nullptr;
}

void KeepDirectory(std::string_view key, const KeptDirectory& directory) {
  if (!Set().On || FindKeptDirectory(key) != nullptr) return;
  std::vector<Kept>& kept = Set().Directories;
  // The entry gets its own close-on-exec copy, which outlives the caller's descriptor.
  Kept entry{std::string(key), Descriptor(fcntl(directory.Fd, F_DUPFD_CLOEXEC, 0)), directory};
  if (!entry.Held.IsOpen()) return;
  entry.Directory.Fd = entry.Held.Get();
  if (kept.size() >= KeptDirectoriesMax) kept.erase(kept.begin());
  kept.push_back(std::move(entry));
}
