#include "common/host/file_access.h"

#include <limits>

#include "common/host/dos_path.h"
#include "common/host/file_handle.h"
#include "common/host/guarded_open.h"

namespace {

// What the path names, its trusted links followed; nullopt when nothing.
// A link on the way that may not be followed is refused.
std::optional<EntryStatus> StatusOf(const std::string& dosPath) {
  const WalkedPath walked = WalkDosPath(dosPath);
  RaiseWalkRefusal(walked);
  if (!Reached(walked) || !walked.Exists) return std::nullopt;
  return walked.Status;
}

}  // namespace

// A path ending in a separator names a directory.
bool FileExists(const std::string& dosPath) {
  const std::optional<EntryStatus> status = StatusOf(dosPath);
  return status && !status->IsDirectory && !EndsInSeparator(dosPath);
}

bool DirectoryExists(const std::string& dosPath) {
  const std::optional<EntryStatus> status = StatusOf(dosPath);
  return status && status->IsDirectory;
}

std::int32_t FileSizeOf(const std::string& dosPath) {
  const std::optional<EntryStatus> status = StatusOf(dosPath);
  if (!status || !status->IsRegularFile || EndsInSeparator(dosPath)) return -1;
  constexpr auto Largest = std::numeric_limits<std::int32_t>::max();
  return status->Size > Largest ? Largest : static_cast<std::int32_t>(status->Size);
}

std::optional<std::int64_t> FileLastWriteTime(const std::string& dosPath) {
  const std::optional<EntryStatus> status = StatusOf(dosPath);
  if (!status || status->IsDirectory) return std::nullopt;
  return status->LastWrite;
}

std::optional<std::string> ReadWholeFile(const std::string& dosPath) {
  // The file is closed when the handle goes out of scope, also when ReadRemaining raises.
  FileHandle file = OpenFile(dosPath, ReadDenyNone);
  if (!file.IsOpen()) return std::nullopt;
  return ReadRemaining(file);
}

