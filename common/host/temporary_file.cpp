#include "common/host/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/host/directory_cache.h"
#include "common/host/directory_listing.h"
#include "common/host/host_path.h"
#include "common/host/program_signals.h"
#include "common/host/retried_calls.h"

namespace {

constexpr std::string_view Prefix = ".vsp-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t RandomLength = 12;
constexpr std::string_view RandomAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Names tried before giving up: with 62^12 names a clash is another user's
// doing, and each one is skipped.
constexpr int Attempts = 100;

// The pending temporaries, where a signal handler can reach them: each slot
// holds one (a copy of its directory's descriptor and name, never freed
// while the slot holds it) or nothing.
struct PendingTemporary {
  int DirectoryFd;
  char Name[64];
};
constexpr std::size_t PendingSlots = 64;
std::array<std::atomic<PendingTemporary*>, PendingSlots> Pending{};

// Runs at an ending signal or at exit(): only async-signal-safe calls.
void RemovePending() {
  for (std::atomic<PendingTemporary*>& slot : Pending) {
    if (PendingTemporary* pending = slot.exchange(nullptr)) {
      unlinkat(pending->DirectoryFd, pending->Name, 0);
    }
  }
}

void Hold(int directoryFd, const std::string& name) {
  // Added once, by whichever thread makes the first temporary.
  static const bool added = AddEndingAction(&RemovePending) >= 0;
  (void)added;
  auto* copy = new PendingTemporary{directoryFd, {}};
  std::memcpy(copy->Name, name.c_str(), std::min(name.size() + 1, sizeof copy->Name));
  copy->Name[sizeof copy->Name - 1] = '\0';
  for (std::atomic<PendingTemporary*>& slot : Pending) {
    PendingTemporary* expected = nullptr;
    if (slot.compare_exchange_strong(expected, copy)) return;
  }
  // More pending at once than there is room for: this one is left to the
  // removal of stale temporaries.
  delete copy;
}

// Random letters and digits from the host's random source, or, where it
// fails, from the clock and a counter (the exclusive create still keeps a
// guessed name from being used).
std::string RandomLetters() {
  std::array<unsigned char, RandomLength> bytes{};
  if (getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
    static unsigned long counter = 0;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^
                          (static_cast<unsigned long>(now.tv_sec) << 20) ^ (++counter * 2654435761u);
    for (unsigned char& byte : bytes) {
      mixed = mixed * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(mixed >> 33);
    }
  }
  std::string letters;
  for (const unsigned char byte : bytes) letters += RandomAlphabet[byte % RandomAlphabet.size()];
  return letters;
}

bool ProcessGone(long pid) { return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

TemporaryFile CreateTemporaryFile(int directoryFd, const std::string& dirPath) {
  TemporaryFile temporary;
  temporary.DirectoryFd = directoryFd;
  const std::string stem = std::string(Prefix) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    const std::string name = stem + RandomLetters() + std::string(Suffix);
    const std::string path = JoinPath(dirPath, name);
    // Made and held under one hold: a signal in between would leave the
    // new file behind.
    const SignalsHeld held;
    const int fd = OpenPathAt(directoryFd, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                              0666);
    if (fd >= 0) {
      Hold(directoryFd, name);
      ForgetDirectoryListing(directoryFd);
      temporary.Fd = fd;
      temporary.Name = name;
      temporary.Path = path;
      return temporary;
    }
    if (errno != EEXIST) {
      temporary.Errno = errno;
      temporary.Path = path;
      return temporary;
    }
  }
  temporary.Errno = EEXIST;
  return temporary;
}

void ForgetTemporary(int directoryFd, const std::string& name) {
  for (std::atomic<PendingTemporary*>& slot : Pending) {
    PendingTemporary* pending = slot.load();
    if (pending != nullptr && pending->DirectoryFd == directoryFd && name == pending->Name &&
        slot.compare_exchange_strong(pending, nullptr)) {
      delete pending;
      return;
    }
  }
}

bool IsTemporaryName(const std::string& name, long& pid) {
  if (name.size() < Prefix.size() + 2 + RandomLength + Suffix.size()) return false;
  if (name.compare(0, Prefix.size(), Prefix) != 0) return false;
  if (name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) != 0) return false;
  const std::size_t digitsEnd = name.size() - Suffix.size() - RandomLength - 1;
  if (name[digitsEnd] != '-' || digitsEnd == Prefix.size() || digitsEnd - Prefix.size() > 9) {
    return false;
  }
  long value = 0;
  for (std::size_t i = Prefix.size(); i < digitsEnd; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  for (std::size_t i = digitsEnd + 1; i < digitsEnd + 1 + RandomLength; ++i) {
    if (RandomAlphabet.find(name[i]) == std::string_view::npos) return false;
  }
  if (value <= 0) return false;
  pid = value;
  return true;
}

std::size_t RemoveStaleTemporaries(int directoryFd) {
  DirectoryListing listing(directoryFd);
  if (!listing.IsOpen()) return 0;
  // Each entry is looked at and removed relative to the listed directory:
  // a long directory path leaves no name out.
  const int listedFd = dirfd(listing.Dir);
  std::size_t removed = 0;
  const long self = static_cast<long>(getpid());
  while (const char* entry = listing.Next()) {
    const std::string name(entry);
    long pid = 0;
    if (!IsTemporaryName(name, pid) || pid == self || !ProcessGone(pid)) continue;
    struct stat info {};
    // Only our own regular files: another user's file of that name is theirs.
    if (fstatat(listedFd, entry, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid()) {
      continue;
    }
    if (unlinkat(listedFd, entry, 0) == 0) {
      ForgetDirectoryListing(listedFd);
      ++removed;
    }
  }
  return removed;
}
