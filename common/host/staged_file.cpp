#include "common/host/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "common/host/directory_cache.h"
#include "common/host/dos_path.h"
#include "common/host/guarded_open.h"
#include "common/host/side_by_side.h"
#include "common/host/temporary_file.h"
#include "common/host/host_error.h"
#include "common/run_error.h"

namespace {

// The old content is copied in pieces of this size.
constexpr std::size_t CopyBlockBytes = 64 * 1024;

std::string DirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// Creates a new temporary file next to target.
void CreateTemporary(StagedFile& staged, const std::string& target, const std::string& dosPath,
                     SourcePlace where) {
  const TemporaryFile temporary = CreateTemporaryFile(DirectoryOf(target));
  if (temporary.Fd < 0) {
    const std::string& path = temporary.Path.empty() ? target : temporary.Path;
    // A create that finds no directory to create the file in.
    if (temporary.Errno == ENOENT) {
      throw RunError(DosError::PathNotFound, path, SystemErrorText(ENOENT), where);
    }
    RaiseHostError(temporary.Errno, HostIo::Write, path, where);
  }
  staged.File = FileHandle(temporary.Fd, dosPath, temporary.Path);
  staged.TemporaryPath = temporary.Path;
  staged.TargetPath = target;
  staged.DirectoryFd = temporary.DirectoryFd;
  staged.TemporaryName = temporary.Name;
  const std::size_t slash = target.find_last_of('/');
  staged.TargetName = slash == std::string::npos ? target : target.substr(slash + 1);
}

// The temporary is no longer pending: its directory is let go.
void ClosePendingDirectory(StagedFile& staged) {
  if (staged.DirectoryFd >= 0) close(staged.DirectoryFd);
  staged.DirectoryFd = -1;
  staged.TemporaryName.clear();
}

// The old file's owner, where the host lets us give the file away, and then
// its permission bits (never the set-user-id, set-group-id or sticky bit of
// a file that is only read), so that the BBS nodes that read it still may.
void CopyOwnership(const StagedFile& staged, const struct stat& old, SourcePlace where) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Only a privileged user may give a file away; without that right the
    // file belongs to whoever wrote it last.
    (void)!fchown(staged.File.Fd(), old.st_uid, old.st_gid);
  }
  if (fchmod(staged.File.Fd(), old.st_mode & 0777) != 0) {
    RaiseHostError(errno, HostIo::Write, staged.TemporaryPath, where);
  }
}

// Copies the present content of target into the temporary, piece by piece.
void CopyOldContent(StagedFile& staged, const std::string& target, SourcePlace where) {
  const HostOpen opened = OpenRegularFile(target, O_RDONLY);
  if (opened.Refused) RaiseRefusal(opened.HostPath, opened.Reason, where);
  if (opened.Fd < 0) RaiseHostError(opened.Errno, HostIo::Read, opened.HostPath, where);
  FileHandle old(opened.Fd, staged.File.DosPath(), opened.HostPath);
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[CopyBlockBytes]);
  for (;;) {
    const std::size_t got =
        ReadUpTo(old, std::span<std::uint8_t>(block.get(), CopyBlockBytes), where);
    if (got == 0) return;
    WriteRecord(staged.File, std::span<const std::uint8_t>(block.get(), got), where);
    if (got < CopyBlockBytes) return;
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

void RemoveTemporary(StagedFile& staged) {
  staged.File = FileHandle();
  unlinkat(staged.DirectoryFd, staged.TemporaryName.c_str(), 0);
  ForgetDirectoryListing(staged.TemporaryPath);
  ForgetTemporary(staged.DirectoryFd, staged.TemporaryName);
  ClosePendingDirectory(staged);
  staged.TemporaryPath.clear();
}

}  // namespace

StagedFile::~StagedFile() {
  if (!TemporaryPath.empty()) RemoveTemporary(*this);
  ClosePendingDirectory(*this);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : File(std::move(other.File)),
      TemporaryPath(std::exchange(other.TemporaryPath, {})),
      TargetPath(std::exchange(other.TargetPath, {})),
      DirectoryFd(std::exchange(other.DirectoryFd, -1)),
      TemporaryName(std::exchange(other.TemporaryName, {})),
      TargetName(std::exchange(other.TargetName, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    if (!TemporaryPath.empty()) RemoveTemporary(*this);
    ClosePendingDirectory(*this);
    File = std::move(other.File);
    TemporaryPath = std::exchange(other.TemporaryPath, {});
    TargetPath = std::exchange(other.TargetPath, {});
    DirectoryFd = std::exchange(other.DirectoryFd, -1);
    TemporaryName = std::exchange(other.TemporaryName, {});
    TargetName = std::exchange(other.TargetName, {});
  }
  return *this;
}

StagedFile StageFile(const std::string& dosPath, StagedStart start, SourcePlace where) {
  if (dosPath.empty()) throw RunError(DosError::FileNotFound, where);
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (resolved.DriveAbsent || resolved.DirectoryMissing) {
    throw RunError(DosError::PathNotFound, resolved.HostPath, {}, where);
  }
  if (EndsInSeparator(dosPath)) {
    // A path ending in a separator names a directory, never a file.
    struct stat info {};
    const bool isDirectory = stat(resolved.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    throw RunError(isDirectory ? DosError::AccessDenied : DosError::FileNotFound,
                   resolved.HostPath, {}, where);
  }

  // A trusted link stays a link: the file it points to gets the new content.
  const HostTarget target = FollowTrustedLinks(resolved.HostPath);
  if (target.Refused) RaiseRefusal(target.Path, target.Reason, where);
  if (target.Errno != 0) RaiseHostError(target.Errno, HostIo::Write, target.Path, where);
  const struct stat& old = target.Status;
  const bool existed = target.Exists;
  if (existed && S_ISDIR(old.st_mode)) {
    throw RunError(DosError::AccessDenied, target.Path, SystemErrorText(EISDIR), where);
  }
  // A FIFO, a device or a socket is never written to nor replaced.
  if (existed && !S_ISREG(old.st_mode)) RaiseRefusal(target.Path, NotARegularFile, where);
  // A file that may not be written stays as it is, as it would if it were
  // opened for writing: the rename would replace it all the same.
  if (existed && access(target.Path.c_str(), W_OK) != 0) {
    RaiseHostError(errno, HostIo::Write, target.Path, where);
  }

  StagedFile staged;
  CreateTemporary(staged, target.Path, dosPath, where);
  if (existed) CopyOwnership(staged, old, where);
  if (existed && start == StagedStart::OldContent) CopyOldContent(staged, target.Path, where);
  return staged;
}

void StageBytes(StagedFile& staged, std::string_view bytes, SourcePlace where) {
  if (!staged.File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
  WriteRecord(staged.File,
              std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size()),
              where);
}

void StartWritingOut(const StagedFile& staged) {
  if (!staged.File.IsOpen()) return;
  // The whole file from its start: the host writes what it has not yet.
  (void)sync_file_range(staged.File.Fd(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void FlushStagedFile(StagedFile& staged, SourcePlace where) {
  if (!staged.File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
  SyncFile(staged.File, where);
  staged.File.Close(where);
}

void FlushStagedFiles(std::span<StagedFile* const> files, SourcePlace where) {
  std::vector<int> descriptors;
  descriptors.reserve(files.size());
  for (StagedFile* staged : files) {
    if (!staged->File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
    descriptors.push_back(staged->File.Fd());
  }
  const std::vector<int> errors = SyncSideBySide(descriptors);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (errors[i] != 0) RaiseHostError(errors[i], HostIo::Write, files[i]->File.HostPath(), where);
  }
  for (StagedFile* staged : files) staged->File.Close(where);
}

FileHandle HoldReplacedFile(const StagedFile& staged) {
  if (staged.TargetPath.empty()) return FileHandle();
  const HostOpen opened = OpenRegularFile(staged.TargetPath, O_RDONLY);
  if (opened.Fd < 0) return FileHandle();
  return FileHandle(opened.Fd, staged.File.DosPath(), opened.HostPath);
}

namespace {
std::vector<int> ReleasedDescriptors(std::span<FileHandle> held) {
  std::vector<int> descriptors;
  for (FileHandle& file : held) {
    if (file.IsOpen()) descriptors.push_back(file.Release());
  }
  return descriptors;
}
}  // namespace

void ReleaseReplacedFiles(std::span<FileHandle> held) {
  CloseSideBySide(ReleasedDescriptors(held));
}

Alongside ReleaseReplacedFilesAlongside(std::span<FileHandle> held) {
  std::vector<int> descriptors = ReleasedDescriptors(held);
  if (descriptors.empty()) return {};
  return Alongside([descriptors = std::move(descriptors)] { CloseSideBySide(descriptors); });
}

void PlaceStagedFile(StagedFile& staged, SourcePlace where) {
  if (staged.TemporaryPath.empty() || staged.File.IsOpen()) {
    throw RunError(DosError::FileNotOpen, where);
  }
  if (renameat(staged.DirectoryFd, staged.TemporaryName.c_str(), staged.DirectoryFd,
               staged.TargetName.c_str()) != 0) {
    RaiseHostError(errno, HostIo::Write, staged.TargetPath, where);
  }
  ForgetDirectoryListing(staged.TemporaryPath);
  ForgetDirectoryListing(staged.TargetPath);
  ForgetTemporary(staged.DirectoryFd, staged.TemporaryName);
  ClosePendingDirectory(staged);
  staged.TemporaryPath.clear();
}

void SyncPlacedDirectory(const StagedFile& staged) {
  if (!staged.TargetPath.empty()) FlushDirectory(DirectoryOf(staged.TargetPath));
}

void CommitStagedFile(StagedFile& staged, SourcePlace where) {
  FlushStagedFile(staged, where);
  PlaceStagedFile(staged, where);
  SyncPlacedDirectory(staged);
}

void RemoveStaleStagedFiles(const std::string& dosDirectory) {
  const ResolvedPath resolved = ResolveDosPath(dosDirectory);
  if (resolved.DriveAbsent || resolved.DirectoryMissing || resolved.HostPath.empty()) return;
  RemoveStaleTemporaries(resolved.HostPath);
}

Alongside RemoveStaleStagedFilesAlongside(const std::string& dosDirectory) {
  const ResolvedPath resolved = ResolveDosPath(dosDirectory);
  if (resolved.DriveAbsent || resolved.DirectoryMissing || resolved.HostPath.empty()) return {};
  return Alongside([dir = resolved.HostPath] { RemoveStaleTemporaries(dir); });
}
