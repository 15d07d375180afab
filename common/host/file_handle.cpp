#include "common/host/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/environment.h"
#include "common/host/guarded_open.h"
#include "common/host/host_error.h"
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

void RequireOpen(const FileHandle& file, SourcePlace where) {
  if (!file.IsOpen()) throw RunError(DosError::FileNotOpen, where);
}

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
  if (opened.Refused) RaiseRefusal(opened.HostPath, opened.Reason);
  if (opened.Fd < 0) {
    // A create that finds no directory to create the file in.
    const int error = creating && opened.Errno == ENOENT
                          ? DosError::PathNotFound
                          : DosErrorOf(opened.Errno, io);
    return FileHandle::Failed(error, dosPath, opened.HostPath, SystemErrorText(opened.Errno));
  }
  return FileHandle(opened.Fd, dosPath, opened.HostPath);
}

// Opens an existing file, never creating or truncating it.
FileHandle OpenExisting(const std::string& dosPath, FileAccess access) {
  const ResolvedFile file = ResolveDosFile(dosPath);
  if (file.DosError != 0) return FileHandle::Failed(file.DosError, dosPath, file.Walk.HostPath);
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
  const int error = File.Close();
  if (error != 0) RaiseHostError(error, HostIo::Write, Host, where);
}

FileHandle OpenFile(const std::string& dosPath, ShareMode mode) {
  return OpenExisting(dosPath, AccessOf(OpenModeByte(mode, DosVersion())));
}

FileHandle CreateNewFile(const std::string& dosPath) {
  const ResolvedFile file = ResolveDosFile(dosPath);
  if (file.DosError != 0) return FileHandle::Failed(file.DosError, dosPath, file.Walk.HostPath);
  return HandleOf(CreateRegularFile(file.Walk, O_RDWR), dosPath, HostIo::Write, true);
}

void RaiseOpenError(const FileHandle& file, SourcePlace where) {
  throw RunError(file.OpenError() != 0 ? file.OpenError() : DosError::FileNotOpen,
                 file.HostPath(), file.OpenErrorText(), where);
}

std::int64_t FileSize(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  struct stat info {};
  if (fstat(file.Fd(), &info) != 0) RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
  return static_cast<std::int64_t>(info.st_size);
}

std::int32_t RecordCount(FileHandle& file, std::size_t recordSize,
                         SourcePlace where) {
  const std::int64_t size = FileSize(file, where);
  if (recordSize == 0) return 0;
  const std::int64_t count = size / static_cast<std::int64_t>(recordSize);
  constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(count > Largest ? Largest : count);
}

void SeekRecord(FileHandle& file, std::int32_t recordNumber, std::size_t recordSize,
                SourcePlace where) {
  RequireOpen(file, where);
  const auto offset = static_cast<off_t>(recordNumber) * static_cast<off_t>(recordSize);
  if (lseek(file.Fd(), offset, SEEK_SET) < 0) RaiseHostError(errno, HostIo::Read, file.HostPath(), where);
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
  if (ReadUpTo(file, record, where) != record.size()) {
    throw RunError(DosError::ReadPastEnd, file.HostPath(), "the file ends inside a record", where);
  }
}

void WriteRecord(FileHandle& file, std::span<const std::uint8_t> record,
                 SourcePlace where) {
  RequireOpen(file, where);
  const Transfer written = WriteFully(file.Fd(), record);
  if (written.Errno != 0) RaiseHostError(written.Errno, HostIo::Write, file.HostPath(), where);
}

void ReadRecordAt(FileHandle& file, std::int32_t recordNumber,
                  std::span<std::uint8_t> record, SourcePlace where) {
  SeekRecord(file, recordNumber, record.size(), where);
  ReadRecord(file, record, where);
}

void WriteWholeRecordAt(FileHandle& file, std::int64_t offset,
                        std::span<const std::uint8_t> record, SourcePlace where) {
  RequireOpen(file, where);
  const Transfer written = WriteFullyAt(file.Fd(), record, offset);
  if (written.Errno == 0) return;
  if (written.Done > 0) CutBack(file.Fd(), offset);
  RaiseHostError(written.Errno, HostIo::Write, file.HostPath(), where);
}

std::int64_t AppendWholeRecord(FileHandle& file, std::span<const std::uint8_t> record,
                               SourcePlace where) {
  RequireOpen(file, where);
  const int flags = fcntl(file.Fd(), F_GETFL);
  if (flags < 0 || fcntl(file.Fd(), F_SETFL, flags | O_APPEND) != 0) {
    RaiseHostError(errno, HostIo::Write, file.HostPath(), where);
  }
  const long put = WriteOnce(file.Fd(), record);
  const int error = put < 0 ? errno : ENOSPC;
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

bool LockWholeFile(FileHandle& file, std::chrono::milliseconds wait, SourcePlace where) {
  RequireOpen(file, where);
  constexpr auto Pause = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (TryWriteLockWholeFile(file.Fd()) == 0) return true;
    // A file system without record locks: nobody can hold one there.
    if (errno == ENOLCK || errno == EOPNOTSUPP) return true;
    if (errno != EACCES && errno != EAGAIN) {
      RaiseHostError(errno, HostIo::Write, file.HostPath(), where);
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    const struct timespec pause {0, std::chrono::nanoseconds(Pause).count()};
    nanosleep(&pause, nullptr);
  }
}

std::string ReadRemaining(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  std::string content;
  std::uint8_t chunk[8192];
  for (;;) {
    const std::size_t got = ReadUpTo(file, chunk, where);
    content.append(reinterpret_cast<const char*>(chunk), got);
    if (got < sizeof chunk) return content;
  }
}
