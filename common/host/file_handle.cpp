/*
 * Opens host files for DOS-form paths and moves records in and out of them. An open resolves the
 * path and ends in a FileHandle that holds either a descriptor or the error of the failed open;
 * only a refusal is raised on the spot. The record operations check the handle first, make their
 * system call and raise a failure with the host path and the caller's place. They share the
 * descriptor's file position: SeekRecord sets it for the read or write that follows, while
 * NextDataOffset puts it back.
 */
#include "common/host/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/environment.h"
#include "common/host/guarded_open.h"
#include "common/host/write_access.h"
#include "common/host/host_path.h"
#include "common/host/host_error.h"
#include "common/host/host_path.h"
#include "common/host/retried_calls.h"
#include "common/run_error.h"

namespace {

// Cuts the file back to size after a write that stopped short. The write's
// failure is the one reported; when the cut fails as well, the bytes stay
// and the next write of the record goes over them.
void CutBack(int fd, std::int64_t size) {
  const int cut = TruncateDescriptor(fd, size);
  static_cast<void>(cut);
}

// Stops an operation on an unopened handle before its descriptor reaches a system call, and
// reports the caller's place rather than this one.
void RequireOpen(const FileHandle& file, SourcePlace where) {
  if (!file.IsOpen()) throw RunError(DosError::FileNotOpen, where);
}

// ReadWrite leaves the switch for the last return, which also serves a value outside the
// enumeration.
int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::Read:
      return O_RDONLY;
    case FileAccess::Write:
      return O_WRONLY;
    case FileAccess::ReadWrite:
      break;
  }
  return O_RDWR;
}

// The handle of an open on the host; a refusal is raised at once.
FileHandle HandleOf(const HostOpen& opened, const std::string& dosPath, HostIo io,
                    bool creating) {
  // Tested ahead of the descriptor because a refusal throws, whereas the failures below travel
  // back to the caller inside the handle.
  if (opened.Refused) RaiseRefusal(opened.HostPath, opened.Reason);
  if (opened.Fd < 0) {
    // A create that finds no directory to create the file in.
    const int error = creating && opened.Errno == ENOENT
                          ? DosError::PathNotFound
                          : DosErrorOf(opened.Errno, io);
    // A create in a directory that may not be written names the directory.
    if (creating && (opened.Errno == EACCES || opened.Errno == EPERM || opened.Errno == EROFS)) {
      const std::string dir = ParentDirectory(opened.HostPath);
      return FileHandle::Failed(error, dosPath, dir, DirectoryRefusal(dir, opened.Errno));
    }
    return FileHandle::Failed(error, dosPath, opened.HostPath, SystemErrorText(opened.Errno));
  }
  return FileHandle(opened.Fd, dosPath, opened.HostPath);
}

// Opens an existing file, never creating or truncating it.
FileHandle OpenExisting(const std::string& dosPath, FileAccess access) {
  const ResolvedFile file = ResolveDosFile(dosPath);
  if (file.DosError != 0) return FileHandle::Failed(file.DosError, dosPath, file.Walk.HostPath);
  // ReadWrite counts as writing here, so DosErrorOf translates a failure as a read only when
  // nothing but reading was asked for.
  const HostIo io = access == FileAccess::Read ? HostIo::Read : HostIo::Write;
  return HandleOf(OpenRegularFile(file.Walk, OpenFlags(access)), dosPath, io, false);
}

}  // namespace

FileHandle::FileHandle(int descriptor, std::string dosPath, std::string hostPath)
    : File(descriptor), Path(std::move(dosPath)), Host(std::move(hostPath)) {}

FileHandle FileHandle::Failed(int dosError, std::string dosPath, std::string hostPath,
                              std::string systemText) {
  FileHandle file;
  file.Error = dosError;
  file.Path = std::move(dosPath);
  file.Host = std::move(hostPath);
  file.Text = std::move(systemText);
  return file;
}

void FileHandle::Close(SourcePlace where) {
  // Close answers the error number itself, 0 for success, so errno is not consulted.
  const int error = File.Close();
  if (error != 0) RaiseHostError(error, HostIo::Write, Host, where);
}

FileHandle OpenFile(const std::string& dosPath, ShareMode mode) {
  // Only the access taken from the mode byte goes on to the open; the sharing part of the mode is
  // not applied here.
  return OpenExisting(dosPath, AccessOf(OpenModeByte(mode, DosVersion())));
}

FileHandle CreateNewFile(const std::string& dosPath) {
  const ResolvedFile file = ResolveDosFile(dosPath);
  if (file.DosError != 0) return FileHandle::Failed(file.DosError, dosPath, file.Walk.HostPath);
  return HandleOf(CreateRegularFile(file.Walk, O_RDWR), dosPath, HostIo::Write, true);
}

void RaiseOpenError(const FileHandle& file, SourcePlace where) {
  // A handle that never went through a failed open, such as a default one, carries 0; it is raised
  // as FileNotOpen instead of as error 0.
  throw RunError(file.OpenError() != 0 ? file.OpenError() : DosError::FileNotOpen,
                 file.HostPath(), file.OpenErrorText(), where);
}

std::int64_t FileSize(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  struct stat info {};
  if (fstat(file.Fd(), &info) != 0) RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
  return static_cast<std::int64_t>(info.st_size);
}

std::int64_t RecordCount(FileHandle& file, std::size_t recordSize,
                         SourcePlace where) {
  const std::int64_t size = FileSize(file, where);
  // Comes after FileSize, so an unopened file still raises; the division below would fail on 0.
  if (recordSize == 0) return 0;
  // The division drops an incomplete record at the end: 1050 bytes in records of 100 give 10.
  return size / static_cast<std::int64_t>(recordSize);
}

void SeekRecord(FileHandle& file, std::int64_t recordNumber, std::size_t recordSize,
                SourcePlace where) {
  RequireOpen(file, where);
  constexpr std::int64_t Largest = std::numeric_limits<off_t>::max();
  const auto size = static_cast<std::int64_t>(recordSize);
  // Dividing the limit keeps the check itself from overflowing, as multiplying first could. A
  // record size of 0 skips the division and leads to offset 0.
  if (recordNumber < 0 || (size != 0 && recordNumber > Largest / size)) {
    RaiseHostError(EINVAL, HostIo::Read, file.HostPath(), where);
  }
  const auto offset = static_cast<off_t>(recordNumber * size);
  if (lseek(file.Fd(), offset, SEEK_SET) < 0) RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
}

std::int64_t NextDataOffset(FileHandle& file, std::int64_t from, SourcePlace where) {
  RequireOpen(file, where);
  const off_t position = lseek(file.Fd(), 0, SEEK_CUR);
  if (position < 0) RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
  const off_t data = lseek(file.Fd(), static_cast<off_t>(from), SEEK_DATA);
  // Kept now because the lseek that restores the position may overwrite errno, and the choice
  // between hole and unsupported call below depends on it.
  const int error = errno;
  if (lseek(file.Fd(), position, SEEK_SET) < 0) {
    RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
  }
  if (data >= 0) return static_cast<std::int64_t>(data);
  // No data after `from`: the rest is a hole, or `from` is at the end.
  if (error == ENXIO) return std::max(from, FileSize(file, where));
  // A file system that cannot say: all of it counts as data.
  return from;
}

std::size_t ReadUpTo(FileHandle& file, std::span<std::uint8_t> bytes, SourcePlace where) {
  RequireOpen(file, where);
  const Transfer read = ReadFully(file.Fd(), bytes);
  if (read.Errno != 0) RaiseHostError(read.Errno, HostIo::Read, file.HostPath(), where);
  return read.Done;
}

void ReadRecord(FileHandle& file, std::span<std::uint8_t> record,
                SourcePlace where) {
  RequireOpen(file, where);
  // With 100 bytes left and a record of 128, ReadUpTo answers 100 and this raises; the position
  // has then already moved to the end.
  if (ReadUpTo(file, record, where) != record.size()) {
    throw RunError(DosError::ReadPastEnd, file.HostPath(), "the file ends inside a record", where);
  }
}

void WriteRecord(FileHandle& file, std::span<const std::uint8_t> record,
                 SourcePlace where) {
  RequireOpen(file, where);
  // Nothing is cut back here when the write stops partway; WriteWholeRecordAt and
  // AppendWholeRecord do that.
  const Transfer written = WriteFully(file.Fd(), record);
  if (written.Errno != 0) RaiseHostError(written.Errno, HostIo::Write, file.HostPath(), where);
}

void ReadRecordAt(FileHandle& file, std::int64_t recordNumber,
                  std::span<std::uint8_t> record, SourcePlace where) {
  // The span's length doubles as the record size: record 3 with a span of 128 bytes starts at
  // offset 384.
  SeekRecord(file, recordNumber, record.size(), where);
  ReadRecord(file, record, where);
}

void WriteWholeRecordAt(FileHandle& file, std::int64_t offset,
                        std::span<const std::uint8_t> record, SourcePlace where) {
  RequireOpen(file, where);
  const Transfer written = WriteFullyAt(file.Fd(), record, offset);
  if (written.Errno == 0) return;
  // The cut drops everything from offset onwards, not just the bytes of this write. When nothing
  // was written the file keeps its length.
  if (written.Done > 0) CutBack(file.Fd(), offset);
  RaiseHostError(written.Errno, HostIo::Write, file.HostPath(), where);
}

std::int64_t AppendWholeRecord(FileHandle& file, std::span<const std::uint8_t> record,
                               SourcePlace where) {
  RequireOpen(file, where);
  const int flags = fcntl(file.Fd(), F_GETFL);
  // O_APPEND makes the system move to the current end and write in one step, so another program's
  // append cannot slip in between. The flags are changed only for this write and restored
  // afterwards.
  if (flags < 0 || fcntl(file.Fd(), F_SETFL, flags | O_APPEND) != 0) {
    RaiseHostError(errno, HostIo::Write, file.HostPath(), where);
  }
  // One call only: the rest of a split record could land behind another program's record.
  const long put = WriteOnce(file.Fd(), record);
  // A short write sets no errno, so it is reported as a full disk. The value is saved before the
  // calls below can change errno.
  const int error = put < 0 ? errno : ENOSPC;
  // After the append the position stands just behind our bytes, which gives the start: end 1128
  // less 128 written is 1000.
  const off_t end = lseek(file.Fd(), 0, SEEK_CUR);
  (void)fcntl(file.Fd(), F_SETFL, flags);
  if (put == static_cast<ssize_t>(record.size()) && end >= put) {
    return static_cast<std::int64_t>(end - put);
  }
  // A part of the record stands at the end: it goes again.
  if (put > 0 && end >= put) CutBack(file.Fd(), end - put);
  RaiseHostError(error, HostIo::Write, file.HostPath(), where);
}

void SyncFile(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  if (SyncDescriptor(file.Fd()) != 0) RaiseHostError(errno, HostIo::Write, file.HostPath(), where);
}

LockOutcome LockWholeFile(FileHandle& file, std::chrono::milliseconds wait, SourcePlace where) {
  RequireOpen(file, where);
  constexpr auto Pause = std::chrono::milliseconds(20);
  // The steady clock keeps the wait right when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    // Tried before the deadline is looked at, so a wait of 0 still makes one attempt. A wait of 50
    // ms tries at about 0, 20, 40 and 60 ms before answering Busy.
    if (TryWriteLockWholeFile(file.Fd()) == 0) return LockOutcome{};
    const int error = errno;
    // A file system without record locks: nobody can hold one there.
    if (LocksUnavailableError(error)) {
      return UnavailableLock(error, ParentDirectory(file.HostPath()));
    }
    // fcntl may report a lock held elsewhere with either of these two; anything else is a real
    // failure.
    if (error != EACCES && error != EAGAIN) {
      RaiseHostError(error, HostIo::Write, file.HostPath(), where);
    }
    if (std::chrono::steady_clock::now() >= deadline) return LockOutcome{LockState::Busy, {}, {}};
    // Pause has to stay under one second, since the seconds are fixed at 0 and nanosleep rejects a
    // nanosecond part of 1,000,000,000 or more.
    const struct timespec pause {0, std::chrono::nanoseconds(Pause).count()};
    // A signal may cut the sleep short; that only brings the next attempt forward.
    nanosleep(&pause, nullptr);
  }
}

LockOutcome ProbeWholeFileLock(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  bool busy = false;
  // The return value tells whether the question could be asked, busy what the answer was. It holds
  // for that moment only: a later LockWholeFile may still find the file locked.
  if (ProbeWriteLockWholeFile(file.Fd(), busy) == 0) {
    return busy ? LockOutcome{LockState::Busy, {}, {}} : LockOutcome{};
  }
  const int error = errno;
  if (LocksUnavailableError(error)) return UnavailableLock(error, ParentDirectory(file.HostPath()));
  RaiseHostError(error, HostIo::Read, file.HostPath(), where);
}

std::string ReadRemaining(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  std::string content;
  std::uint8_t chunk[8192];
  for (;;) {
    const std::size_t got = ReadUpTo(file, chunk, where);
    content.append(reinterpret_cast<const char*>(chunk), got);
    // A chunk that is not full means the end: 20000 bytes arrive as 8192, 8192 and 3616. A content
    // of exactly 8192 takes one more read, which gets 0.
    if (got < sizeof chunk) return content;
  }
}
