#include "common/host/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "common/host/directory_cache.h"
#include "common/host/dos_path.h"
#include "common/host/guarded_open.h"
#include "common/host/host_error.h"
#include "common/host/retried_calls.h"
#include "common/host/temporary_file.h"
#include "common/host/write_access.h"
#include "common/run_error.h"

StagedTemporary::StagedTemporary(Descriptor directory, std::string name)
    : Directory(std::move(directory)), Name(std::move(name)) {}

StagedTemporary& StagedTemporary::operator=(StagedTemporary&& other) noexcept {
  if (this != &other) {
    // This one's own temporary goes before it takes the other's.
    Remove();
    Directory = std::move(other.Directory);
    Name = std::move(other.Name);
  }
  return *this;
}

int StagedTemporary::PlaceAs(const std::string& name) {
  if (!IsPending()) return EBADF;
  if (RenameAt(Directory.Get(), Name.c_str(), Directory.Get(), name.c_str()) != 0) return errno;
  Forget();
  return 0;
}

void StagedTemporary::Remove() {
  if (!IsPending()) return;
  unlinkat(Directory.Get(), Name.c_str(), 0);
  Forget();
}

// It is no longer pending: the listing of its directory, which has changed,
// is dropped, the ending signals no longer remove it, and the directory is
// let go.
void StagedTemporary::Forget() {
  ForgetDirectoryListing(Directory.Get());
  ForgetTemporary(Directory.Get(), Name);
  Directory.Close();
}

namespace {

// The old content is copied in pieces of this size.
constexpr std::size_t CopyBlockBytes = 64 * 1024;

// Creates the temporary file beside the file it is to replace, in the
// directory the walk holds.
void CreateTemporary(FileHandle& file, StagedTemporary& temporary, const WalkedPath& target,
                     const std::string& dosPath, SourcePlace where) {
  Descriptor directory = target.Directory.Duplicate();
  if (!directory.IsOpen()) RaiseHostError(errno, HostIo::Write, target.TargetPath, where);
  TemporaryFile made = CreateTemporaryFile(directory.Get(), target.DirectoryPath);
  if (made.Fd < 0) {
    const std::string& path = made.Path.empty() ? target.TargetPath : made.Path;
    // A create that finds no directory to create the file in.
    if (made.Errno == ENOENT) {
      throw RunError(DosError::PathNotFound, path, SystemErrorText(ENOENT), where);
    }
    // A directory that may not be written is named, with its owner and
    // mode, never the temporary that could not be made in it.
    if (made.Errno == EACCES || made.Errno == EPERM || made.Errno == EROFS) {
      const std::string& dir = target.DirectoryPath;
      throw RunError(DosErrorOf(made.Errno, HostIo::Write), dir,
                     DirectoryRefusal(dir, made.Errno), where);
    }
    RaiseHostError(made.Errno, HostIo::Write, path, where);
  }
  file = FileHandle(made.Fd, dosPath, made.Path);
  temporary = StagedTemporary(std::move(directory), std::move(made.Name));
}

// The answers of a file system that keeps no owners or modes of its own
// (FAT, CIFS and the like), or of a user who may not give a file away: the
// file keeps what it was given.
bool NotKeptHere(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// The old file's owner, where the host lets us give the file away, and then
// its permission bits (never the set-user-id, set-group-id or sticky bit of
// a file that is only read), so that the BBS nodes that read it still may.
// Both are best effort: where they cannot be kept the file is this user's,
// with the group it may give it (the old one when the user is in it), and
// where the file system keeps no modes it has those the file system gives.
void CopyOwnership(const FileHandle& file, const EntryStatus& old, SourcePlace where) {
  if (old.Owner != geteuid() || old.Group != getegid()) {
    // Only a privileged user may give a file away; without that right the
    // file belongs to whoever wrote it last, in the old group if it may.
    if (fchown(file.Fd(), old.Owner, old.Group) != 0 && errno == EPERM &&
        old.Group != getegid()) {
      (void)!fchown(file.Fd(), static_cast<uid_t>(-1), old.Group);
    }
  }
  if (fchmod(file.Fd(), old.Permissions) != 0 && !NotKeptHere(errno)) {
    RaiseHostError(errno, HostIo::Write, file.HostPath(), where);
  }
}

// Copies the present content of target into the temporary, piece by piece.
void CopyOldContent(FileHandle& file, const WalkedPath& target, SourcePlace where) {
  const HostOpen opened = OpenRegularFile(target, O_RDONLY);
  if (opened.Refused) RaiseRefusal(opened.HostPath, opened.Reason, where);
  if (opened.Fd < 0) RaiseHostError(opened.Errno, HostIo::Read, opened.HostPath, where);
  FileHandle old(opened.Fd, file.DosPath(), opened.HostPath);
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[CopyBlockBytes]);
  for (;;) {
    const std::size_t got =
        ReadUpTo(old, std::span<std::uint8_t>(block.get(), CopyBlockBytes), where);
    if (got == 0) return;
    WriteRecord(file, std::span<const std::uint8_t>(block.get(), got), where);
    if (got < CopyBlockBytes) return;
  }
}

// After the rename the new name is on the disk once the directory is; a
// host that cannot flush a directory still has the file in place.
void FlushDirectory(const WalkedPath& target) {
  const Descriptor directory(OpenPathAt(target.Directory.Get(), ".",
                                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (directory.IsOpen()) (void)SyncDescriptor(directory.Get());
}

// The file a staged file is to replace, when there is one, open for
// reading (a handle that is not open when there is none, or nothing but a
// regular file). Held across the rename, the old content goes when the
// holder lets it go instead of in the rename.
FileHandle HoldReplacedFile(const WalkedPath& target, const std::string& dosPath) {
  const HostOpen opened = OpenRegularFile(target, O_RDONLY);
  if (opened.Fd < 0) return FileHandle();
  return FileHandle(opened.Fd, dosPath, opened.HostPath);
}

}  // namespace

StagedFile StageFile(const std::string& dosPath, StagedStart start, SourcePlace where) {
  ResolvedFile named = ResolveDosFile(dosPath);
  RaiseWalkRefusal(named.Walk, where);
  if (named.DosError != 0) throw RunError(named.DosError, named.Walk.HostPath, {}, where);

  // A trusted link stays a link: the file it points to gets the new content.
  WalkedPath& target = named.Walk;
  if (target.Errno != 0) RaiseHostError(target.Errno, HostIo::Write, target.TargetPath, where);
  const EntryStatus old = target.Status;
  const bool existed = target.Exists;
  if (existed && old.IsDirectory) {
    throw RunError(DosError::AccessDenied, target.TargetPath, SystemErrorText(EISDIR), where);
  }
  // A FIFO, a device or a socket is never written to nor replaced.
  if (existed && !old.IsRegularFile) RaiseRefusal(target.TargetPath, NotARegularFile, where);
  // A file that another user's run left is replaced where this user may
  // write the directory; a read-only file, and another's file in a sticky
  // directory, stay as they are (common/host/write_access.h). A directory
  // that may not be written refuses the temporary below.
  const WriteAnswer may = MayReplace(target.TargetPath, existed ? &old : nullptr);
  if (!may.Allowed && may.Path == target.TargetPath) {
    throw RunError(DosErrorOf(may.Errno, HostIo::Write), may.Path, may.Reason, where);
  }

  StagedFile staged;
  CreateTemporary(staged.File, staged.Temporary, target, dosPath, where);
  staged.Target = std::move(target);
  if (existed) CopyOwnership(staged.File, old, where);
  if (existed && start == StagedStart::OldContent) CopyOldContent(staged.File, staged.Target, where);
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

void CommitStagedFiles(std::span<StagedFile* const> files, SourcePlace where) {
  for (const StagedFile* staged : files) {
    if (!staged->File.IsOpen()) throw RunError(DosError::FileNotOpen, where);
  }
  // Every file's writing is under way before the first flush waits for its
  // own: the later flushes then find their contents mostly written.
  for (const StagedFile* staged : files) StartWritingOut(*staged);
  for (StagedFile* staged : files) {
    SyncFile(staged->File, where);
    staged->File.Close(where);
  }
  // The renames follow one another with nothing in between, not even the
  // freeing of the old contents: those are held until all are done.
  std::vector<FileHandle> replaced;
  replaced.reserve(files.size());
  for (const StagedFile* staged : files) {
    replaced.push_back(HoldReplacedFile(staged->Target, staged->File.DosPath()));
  }
  for (StagedFile* staged : files) {
    const int error = staged->Temporary.PlaceAs(staged->Target.Name);
    if (error != 0) RaiseHostError(error, HostIo::Write, staged->Target.TargetPath, where);
  }
  // A directory's new entries are all on the disk after one flush of it.
  std::vector<const std::string*> flushed;
  for (const StagedFile* staged : files) {
    const std::string& directory = staged->Target.DirectoryPath;
    const auto same = [&directory](const std::string* done) { return *done == directory; };
    if (std::find_if(flushed.begin(), flushed.end(), same) != flushed.end()) continue;
    FlushDirectory(staged->Target);
    flushed.push_back(&directory);
  }
  replaced.clear();
  for (StagedFile* staged : files) staged->Target.Directory.Close();
}

void CommitStagedFile(StagedFile& staged, SourcePlace where) {
  StagedFile* const files[] = {&staged};
  CommitStagedFiles(files, where);
}

void RemoveStaleStagedFiles(const std::string& dosDirectory) {
  const WalkedPath walked = WalkDosPath(dosDirectory);
  const HostOpen directory = OpenDirectory(walked, O_PATH);
  if (directory.Fd < 0) return;
  const Descriptor held(directory.Fd);
  RemoveStaleTemporaries(held.Get());
}
