#include "common/host/staged_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/host_error.h"
#include "common/run_error.h"

namespace {

// Temporary names tried before giving up (each is created exclusively).
constexpr int TemporaryAttempts = 100;

// The old content is copied in pieces of this size.
constexpr std::size_t CopyBlockBytes = 64 * 1024;

std::string DirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// The file that is really replaced: a symbolic link stays a link, the file
// it points to gets the new content. A dangling link is replaced itself.
std::string TargetOf(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return hostPath;
  const std::unique_ptr<char, decltype(&free)> real(realpath(hostPath.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : hostPath;
}

// Creates a new temporary file next to target with the permission bits a
// new file gets.
void CreateTemporary(StagedFile& staged, const std::string& target, const std::string& dosPath,
                     SourcePlace where) {
  const std::string stem = target + "." + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt) + ".tmp";
    const int fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      staged.File = FileHandle(fd, dosPath);
      staged.TemporaryPath = candidate;
      staged.TargetPath = target;
      return;
    }
    if (errno != EEXIST) {
      // A create that finds no directory to create the file in.
      throw RunError(errno == ENOENT ? DosError::PathNotFound : DosErrorOf(errno, HostIo::Write), where);
    }
  }
  RaiseHostError(EEXIST, HostIo::Write, where);
}

// The old file's permission bits and, when the host lets us, its owner, so
// that the BBS nodes that read it still may.
void CopyOwnership(const StagedFile& staged, const struct stat& old, SourcePlace where) {
  if (fchmod(staged.File.Fd(), old.st_mode & 07777) != 0) {
    RaiseHostError(errno, HostIo::Write, where);
  }
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Only a privileged user may give a file away; without that right the
    // file belongs to whoever wrote it last.
    (void)!fchown(staged.File.Fd(), old.st_uid, old.st_gid);
  }
}

// Copies the present content of target into the temporary, piece by piece.
void CopyOldContent(StagedFile& staged, const std::string& target, SourcePlace where) {
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) RaiseHostError(errno, HostIo::Read, where);
  const FileHandle old(fd, staged.File.DosPath());
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[CopyBlockBytes]);
  for (;;) {
    const ssize_t got = read(old.Fd(), block.get(), CopyBlockBytes);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseHostError(errno, HostIo::Read, where);
    }
    if (got == 0) return;
    WriteRecord(staged.File, std::span<const std::uint8_t>(block.get(), static_cast<std::size_t>(got)),
                where);
  }
}

// After the rename the new name is on the disk once the directory is; a
// host that cannot flush a directory still has the file in place.
void FlushDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace

StagedFile::~StagedFile() {
  if (TemporaryPath.empty()) return;
  File = FileHandle();
  unlink(TemporaryPath.c_str());
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : File(std::move(other.File)),
      TemporaryPath(std::exchange(other.TemporaryPath, {})),
      TargetPath(std::exchange(other.TargetPath, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    if (!TemporaryPath.empty()) {
      File = FileHandle();
      unlink(TemporaryPath.c_str());
    }
    File = std::move(other.File);
    TemporaryPath = std::exchange(other.TemporaryPath, {});
    TargetPath = std::exchange(other.TargetPath, {});
  }
  return *this;
}

StagedFile StageFile(const std::string& dosPath, StagedStart start, SourcePlace where) {
  if (dosPath.empty()) throw RunError(DosError::FileNotFound, where);
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (resolved.DriveAbsent || resolved.DirectoryMissing) throw RunError(DosError::PathNotFound, where);
  if (EndsInSeparator(dosPath)) {
    // A path ending in a separator names a directory, never a file.
    struct stat info {};
    const bool isDirectory = stat(resolved.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    throw RunError(isDirectory ? DosError::AccessDenied : DosError::FileNotFound, where);
  }

  const std::string target = TargetOf(resolved.HostPath);
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) throw RunError(DosError::AccessDenied, where);

  StagedFile staged;
  if (existed && !S_ISREG(old.st_mode)) {
    // A device or a pipe: renaming a file over it would take its place.
    staged.File = start == StagedStart::OldContent ? OpenAppend(dosPath) : CreateFile(dosPath);
    if (!staged.File.IsOpen()) RaiseOpenError(staged.File, where);
    return staged;
  }
  // A file that may not be written stays as it is, as it would if it were
  // opened for writing: the rename would replace it all the same.
  if (existed && access(target.c_str(), W_OK) != 0) RaiseHostError(errno, HostIo::Write, where);
  CreateTemporary(staged, target, dosPath, where);
  if (existed) CopyOwnership(staged, old, where);
  if (existed && start == StagedStart::OldContent) CopyOldContent(staged, target, where);
  return staged;
}

void StageBytes(StagedFile& staged, std::string_view bytes, SourcePlace where) {
  if (!staged.File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
  WriteRecord(staged.File,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()),
              where);
}

void CommitStagedFile(StagedFile& staged, SourcePlace where) {
  if (!staged.File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
  if (staged.TemporaryPath.empty()) {
    staged.File.Close(where);
    return;
  }
  if (fsync(staged.File.Fd()) != 0) RaiseHostError(errno, HostIo::Write, where);
  staged.File.Close(where);
  if (std::rename(staged.TemporaryPath.c_str(), staged.TargetPath.c_str()) != 0) {
    RaiseHostError(errno, HostIo::Write, where);
  }
  staged.TemporaryPath.clear();
  FlushDirectory(DirectoryOf(staged.TargetPath));
}
