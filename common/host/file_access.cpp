#include "common/host/file_access.h"

#include <sys/stat.h>

#include <limits>

#include "common/host/dos_path.h"
#include "common/host/file_handle.h"

namespace {

// The host's description of what the path names; nullopt when nothing.
std::optional<struct stat> StatOf(const std::string& dosPath) {
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (!LeadsToTheHost(resolved)) return std::nullopt;
  struct stat info {};
  if (stat(resolved.HostPath.c_str(), &info) != 0) return std::nullopt;
  return info;
}

}  // namespace

// A path ending in a separator names a directory.
bool FileExists(const std::string& dosPath) {
  const std::optional<struct stat> info = StatOf(dosPath);
  return info && !S_ISDIR(info->st_mode) && !EndsInSeparator(dosPath);
}

bool DirectoryExists(const std::string& dosPath) {
  const std::optional<struct stat> info = StatOf(dosPath);
  return info && S_ISDIR(info->st_mode);
}

std::int32_t FileSizeOf(const std::string& dosPath) {
  const std::optional<struct stat> info = StatOf(dosPath);
  if (!info || !S_ISREG(info->st_mode) || EndsInSeparator(dosPath)) return -1;
  constexpr auto Largest = std::numeric_limits<std::int32_t>::max();
  return info->st_size > Largest ? Largest : static_cast<std::int32_t>(info->st_size);
}

std::optional<std::int64_t> FileLastWriteTime(const std::string& dosPath) {
  const std::optional<struct stat> info = StatOf(dosPath);
  if (!info || S_ISDIR(info->st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(info->st_mtime);
}

std::optional<std::string> ReadWholeFile(const std::string& dosPath) {
  FileHandle file = OpenFile(dosPath, ReadDenyNone);
  if (!file.IsOpen()) return std::nullopt;
  return ReadRemaining(file);
}

