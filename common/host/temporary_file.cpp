#include "common/host/temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/host/directory_cache.h"
#include "common/host/directory_listing.h"
#include "common/host/ending_actions.h"

namespace {

constexpr std::string_view Prefix = ".vsp-";
constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t RandomLength = 12;
constexpr std::string_view RandomAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Names tried before giving up: with 62^12 names a clash is another user's
// doing, and each one is skipped.
constexpr int Attempts = 100;

// The names of the pending temporaries, where a signal handler can reach
// them: each slot holds a name of its own (a copy, never freed while the
// slot holds it) or nothing.
constexpr std::size_t PendingSlots = 64;
std::array<std::atomic<char*>, PendingSlots> Pending{};
bool ActionArmed = false;

// Runs at an ending signal or at exit(): only async-signal-safe calls.
void RemovePending() {
  for (std::atomic<char*>& slot : Pending) {
    if (char* name = slot.exchange(nullptr)) unlink(name);
  }
}

void Hold(const std::string& path) {
  if (!ActionArmed) {
    ActionArmed = ArmEndingAction(&RemovePending) >= 0;
  }
  char* copy = new char[path.size() + 1];
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::atomic<char*>& slot : Pending) {
    char* expected = nullptr;
    if (slot.compare_exchange_strong(expected, copy)) return;
  }
  // More pending at once than there is room for: this one is left to the
  // removal of stale temporaries.
  delete[] copy;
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

std::string Joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

TemporaryFile CreateTemporaryFile(const std::string& dir) {
  TemporaryFile temporary;
  const std::string stem = std::string(Prefix) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    const std::string path = Joined(dir, stem + RandomLetters() + std::string(Suffix));
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      ForgetDirectoryListing(path);
      Hold(path);
      temporary.Fd = fd;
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

void ForgetTemporary(const std::string& path) {
  for (std::atomic<char*>& slot : Pending) {
    char* name = slot.load();
    if (name != nullptr && path == name && slot.compare_exchange_strong(name, nullptr)) {
      delete[] name;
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

std::size_t RemoveStaleTemporaries(const std::string& dir) {
  DirectoryListing listing(dir);
  if (!listing.IsOpen()) return 0;
  std::size_t removed = 0;
  const long self = static_cast<long>(getpid());
  while (const char* entry = listing.Next()) {
    const std::string name(entry);
    long pid = 0;
    if (!IsTemporaryName(name, pid) || pid == self || !ProcessGone(pid)) continue;
    const std::string path = Joined(dir, name);
    struct stat info {};
    // Only our own regular files: another user's file of that name is theirs.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    if (unlink(path.c_str()) == 0) {
      ForgetDirectoryListing(path);
      ++removed;
    }
  }
  return removed;
}
