#pragma once
// Files written and read the way the BBS's own programs do it, for the
// concurrency test: a record appended at the end of a file with one write
// call (or deliberately with two, a pause between them, so that a reader may
// find half a record at the end), and a text file read in small pieces, as a
// BBS node sends a bulletin to its caller, so that a change made to the file
// while it is being read shows in what was read.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// An open host file descriptor, closed when the holder goes.
struct RawFile {
  int Fd = -1;
  explicit RawFile(int fd) : Fd(fd) {}
  ~RawFile() {
    if (Fd >= 0) close(Fd);
  }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
};

inline bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Appends bytes to the existing file: one write call when splitAt is 0 or
// not inside the bytes, otherwise the first splitAt bytes, a pause, the
// rest. False when the file could not be opened or written.
inline bool AppendInWrites(const std::filesystem::path& file, std::string_view bytes,
                           std::size_t splitAt, std::chrono::microseconds pause) {
  RawFile out(open(file.c_str(), O_WRONLY | O_APPEND));
  if (out.Fd < 0) return false;
  if (splitAt == 0 || splitAt >= bytes.size()) return WriteAll(out.Fd, bytes);
  if (!WriteAll(out.Fd, bytes.substr(0, splitAt))) return false;
  std::this_thread::sleep_for(pause);
  return WriteAll(out.Fd, bytes.substr(splitAt));
}

// The whole content of the file, read through one descriptor in pieces of
// `piece` bytes, the processor given up between the pieces; nullopt when it
// cannot be opened or read.
inline std::optional<std::string> ReadInPieces(const std::filesystem::path& file,
                                               std::size_t piece) {
  RawFile in(open(file.c_str(), O_RDONLY));
  if (in.Fd < 0) return std::nullopt;
  std::string content;
  std::string buffer(piece, '\0');
  for (;;) {
    const ssize_t got = read(in.Fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return content;
    content.append(buffer.data(), static_cast<std::size_t>(got));
    std::this_thread::yield();
  }
}
