/*
 * Finds the stored spelling of a name in an open directory, from a kept listing while that is
 * still right and from a fresh read otherwise. A lookup matches the directory's device, inode and
 * status-change time against the kept listings. On a miss it reads the directory, answers from
 * that read, and keeps it only when the stamp was old enough. The listings and the read count are
 * shared by the whole process, without a lock.
 */
#include "common/host/directory_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "common/host/retried_calls.h"
#include "common/letter_case.h"

namespace {

// One directory as it was read.
struct KeptListing {
  dev_t Device = 0;
  ino_t Inode = 0;
  struct timespec Changed {};  // its status-change time then
  // Every entry but "." and "..": a length byte, then the name (a host
  // name has at most 255 bytes).
  std::string Names;
};

// Oldest first, since new listings go to the back. A directory has at most one here: a stale one
// is erased before its successor is added.
std::vector<KeptListing>& Kept() {
  static std::vector<KeptListing> kept;
  return kept;
}

std::size_t Reads = 0;

bool SameDirectory(const KeptListing& kept, const struct stat& info) {
  return kept.Device == info.st_dev && kept.Inode == info.st_ino;
}

bool SameStamp(const KeptListing& kept, const struct stat& info) {
  return SameDirectory(kept, info) && kept.Changed.tv_sec == info.st_ctim.tv_sec &&
         kept.Changed.tv_nsec == info.st_ctim.tv_nsec;
}

// Reads the directory open at directoryFd into listing; false with errno
// set when it cannot be read. `settled` tells whether the listing may be
// kept.
bool ReadListing(int directoryFd, KeptListing& listing, bool& settled) {
  struct timespec now {};
  // Taken before the stamp and the names are read, so that a change made in between cannot pass
  // for an old one.
  clock_gettime(CLOCK_REALTIME, &now);
  // An O_PATH descriptor cannot be read from, so the directory is opened again through it.
  const int fd = OpenPathAt(directoryFd, ".",
                            O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  ++Reads;
  struct stat info {};
  DIR* stream = fstat(fd, &info) == 0 ? fdopendir(fd) : nullptr;
  if (stream == nullptr) {
    // The caller tells absent from unreadable by errno, which the close may overwrite.
    const int error = errno;
    CloseDescriptor(fd);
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
  settled = ListingIsSettled({listing.Changed.tv_sec, listing.Changed.tv_nsec},
                             {now.tv_sec, now.tv_nsec});
  return true;
}

// The byte-equal entry, else the first folded one in byte order.
std::optional<std::string> FindIn(const std::string& names, std::string_view name) {
  std::optional<std::string_view> best;
  std::size_t at = 0;
  while (at < names.size()) {
    // Through unsigned char, as a length above 127 would turn negative where char is signed.
    const std::size_t size = static_cast<unsigned char>(names[at]);
    const std::string_view candidate(names.data() + at + 1, size);
    at += size + 1;
    if (size != name.size()) continue;
    if (candidate == name) return std::string(candidate);
    // For sEtUp.Fd, with Setup.fd and SETUP.fd stored, SETUP.fd wins whichever is read first, as E
    // sorts before e.
    if (SameLettersFolded(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (!best) return std::nullopt;
  return std::string(*best);
}

// The kept listing of the directory described by info when it is still
// right; dropped when it is not.
const KeptListing* StillRight(const struct stat& info) {
  std::vector<KeptListing>& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (!SameDirectory(*it, info)) continue;
    if (SameStamp(*it, info)) return &*it;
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

EntryLookup LookUpEntryIn(int directoryFd, std::string_view name) {
  EntryLookup lookup;
  struct stat info {};
  if (fstat(directoryFd, &info) != 0 || !S_ISDIR(info.st_mode)) {
    lookup.Absent = true;
    return lookup;
  }
  if (const KeptListing* kept = StillRight(info)) {
    lookup.Listed = true;
    lookup.Entry = FindIn(kept->Names, name);
    return lookup;
  }
  KeptListing listing;
  bool settled = false;
  if (!ReadListing(directoryFd, listing, settled)) {
    // Another error, such as a refused permission, leaves Listed and Absent both false.
    lookup.Absent = errno == ENOENT || errno == ENOTDIR;
    return lookup;
  }
  lookup.Listed = true;
  lookup.Entry = FindIn(listing.Names, name);
  if (settled) Keep(std::move(listing));
  return lookup;
}

void ForgetDirectoryListing(int directoryFd) {
  struct stat info {};
  if (fstat(directoryFd, &info) != 0) return;
  std::vector<KeptListing>& kept = Kept();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (SameDirectory(*it, info)) {
      kept.erase(it);
      return;
    }
  }
}

void ForgetAllDirectoryListings() { Kept().clear(); }

bool ListingIsSettled(HostStamp changed, HostStamp now) {
  // For a change at 1000 s and 500 ns, a reading at 1002 s and 499 ns is too early and one at 500
  // ns is enough. A stamp ahead of the clock is never settled.
  const std::int64_t since = now.Seconds - changed.Seconds;
  return since > ListingStampGrain ||
         (since == ListingStampGrain && now.Nanoseconds >= changed.Nanoseconds);
}

std::size_t DirectoryReadsSoFar() {
  return Reads;
}
