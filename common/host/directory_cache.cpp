#include "common/host/directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

// One directory as it was read.
struct KeptListing {
  std::string Dir;  // as the resolver names it (DirectoryKey)
  dev_t Device = 0;
  ino_t Inode = 0;
  struct timespec Changed {};  // its status-change time then
  // Every entry but "." and "..": a length byte, then the name (a host
  // name has at most 255 bytes).
  std::string Names;
};

std::vector<KeptListing>& Kept() {
  static std::vector<KeptListing> kept;
  return kept;
}

std::size_t Reads = 0;

// The kept listings and the count are shared by the program's threads (a
// removal of stale temporaries runs beside the bulletins, and tells of the
// entries it removes).
std::mutex& KeptLock() {
  static std::mutex lock;
  return lock;
}

char FoldLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool FoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
  }
  return true;
}

// One text for each directory however its path was written: no repeated
// or trailing "/" (the root stays "/"), "." for an empty text.
std::string DirectoryKey(std::string_view dir) {
  std::string key;
  key.reserve(dir.size());
  for (const char c : dir) {
    if (c == '/' && !key.empty() && key.back() == '/') continue;
    key += c;
  }
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  if (key.empty()) key = ".";
  return key;
}

bool SameStamp(const KeptListing& kept, const struct stat& info) {
  return kept.Device == info.st_dev && kept.Inode == info.st_ino &&
         kept.Changed.tv_sec == info.st_ctim.tv_sec && kept.Changed.tv_nsec == info.st_ctim.tv_nsec;
}

// Reads the directory into listing; false with errno set when it cannot be
// opened. `settled` tells whether the listing may be kept.
bool ReadListing(const std::string& dir, KeptListing& listing, bool& settled) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const int fd = open(dir.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  ++Reads;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  DIR* stream = fdopendir(fd);
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
    return false;
  }
  listing.Device = info.st_dev;
  listing.Inode = info.st_ino;
  listing.Changed = info.st_ctim;
  while (const dirent* entry = readdir(stream)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || name.size() > 255) continue;
    listing.Names += static_cast<char>(name.size());
    listing.Names += name;
  }
  closedir(stream);
  settled = ListingIsSettled(listing.Changed, now);
  return true;
}

// The byte-equal entry, else the first folded one in byte order.
std::optional<std::string> FindIn(const std::string& names, std::string_view name) {
  std::optional<std::string_view> best;
  std::size_t at = 0;
  while (at < names.size()) {
    const std::size_t size = static_cast<unsigned char>(names[at]);
    const std::string_view candidate(names.data() + at + 1, size);
    at += size + 1;
    if (size != name.size()) continue;
    if (candidate == name) return std::string(candidate);
    if (FoldedEqual(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

// The kept listing of the directory when it is still right; dropped when
// it is not.
const KeptListing* StillRight(const std::string& key) {
  std::vector<KeptListing>& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->Dir != key) continue;
    struct stat info {};
    if (stat(key.c_str(), &info) == 0 && SameStamp(*it, info)) return &*it;
    kept.erase(it);
    return nullptr;
  }
  return nullptr;
}

void Keep(KeptListing listing) {
  std::vector<KeptListing>& kept = Kept();
  if (kept.size() >= KeptListingsMax) kept.erase(kept.begin());
  kept.push_back(std::move(listing));
}

}  // namespace

EntryLookup LookUpEntry(const std::string& dir, std::string_view name) {
  const std::lock_guard<std::mutex> held(KeptLock());
  EntryLookup lookup;
  const std::string key = DirectoryKey(dir);
  if (const KeptListing* kept = StillRight(key)) {
    lookup.Listed = true;
    lookup.Entry = FindIn(kept->Names, name);
    return lookup;
  }
  KeptListing listing;
  listing.Dir = key;
  bool settled = false;
  if (!ReadListing(key, listing, settled)) {
    lookup.Absent = errno == ENOENT || errno == ENOTDIR;
    return lookup;
  }
  lookup.Listed = true;
  lookup.Entry = FindIn(listing.Names, name);
  if (settled) Keep(std::move(listing));
  return lookup;
}

void ForgetDirectoryListing(const std::string& hostPath) {
  std::string_view path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  const std::string key = slash == std::string_view::npos ? std::string(".")
                          : slash == 0                   ? std::string("/")
                                                         : DirectoryKey(path.substr(0, slash));
  const std::lock_guard<std::mutex> held(KeptLock());
  std::vector<KeptListing>& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->Dir == key) {
      kept.erase(it);
      return;
    }
  }
}

bool ListingIsSettled(const struct timespec& changed, const struct timespec& now) {
  const long long since = static_cast<long long>(now.tv_sec) - changed.tv_sec;
  return since > ListingStampGrain || (since == ListingStampGrain && now.tv_nsec >= changed.tv_nsec);
}

std::size_t DirectoryReadsSoFar() {
  const std::lock_guard<std::mutex> held(KeptLock());
  return Reads;
}
