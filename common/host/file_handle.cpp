#include "common/host/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "common/host/dos_path.h"
#include "common/host/environment.h"
#include "common/host/host_error.h"
#include "common/run_error.h"

namespace {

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

// A path ending in a separator names a directory, never a file to open.
FileHandle DirectoryForm(const ResolvedPath& resolved, const std::string& dosPath) {
  struct stat info {};
  const bool isDirectory = stat(resolved.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  return FileHandle::Failed(isDirectory ? DosError::AccessDenied : DosError::FileNotFound, dosPath);
}

off_t Position(FileHandle& file, SourcePlace where) {
  const off_t position = lseek(file.Fd(), 0, SEEK_CUR);
  if (position < 0) RaiseHostError(errno, HostIo::Read, where);
  return position;
}

}  // namespace

std::size_t ReadUpTo(FileHandle& file, std::span<std::uint8_t> bytes, SourcePlace where) {
  RequireOpen(file, where);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.Fd(), bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseHostError(errno, HostIo::Read, where);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

namespace {

// Opens an existing file, never creating or truncating it.
FileHandle OpenExisting(const std::string& dosPath, FileAccess access) {
  if (dosPath.empty()) return FileHandle::Failed(DosError::FileNotFound, dosPath);
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (resolved.DriveAbsent || resolved.DirectoryMissing) {
    return FileHandle::Failed(DosError::PathNotFound, dosPath);
  }
  if (EndsInSeparator(dosPath)) return DirectoryForm(resolved, dosPath);
  const int fd = open(resolved.HostPath.c_str(), OpenFlags(access) | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const HostIo io = access == FileAccess::Read ? HostIo::Read : HostIo::Write;
    return FileHandle::Failed(DosErrorOf(errno, io), dosPath);
  }
  FileHandle file(fd, dosPath);
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    return FileHandle::Failed(DosError::AccessDenied, dosPath);
  }
  return file;
}

// Opens a file that the open creates when it is missing.
FileHandle OpenCreating(const std::string& dosPath, int flags) {
  if (dosPath.empty()) return FileHandle::Failed(DosError::FileNotFound, dosPath);
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (resolved.DriveAbsent || resolved.DirectoryMissing) {
    return FileHandle::Failed(DosError::PathNotFound, dosPath);
  }
  if (EndsInSeparator(dosPath)) return DirectoryForm(resolved, dosPath);
  const int fd = open(resolved.HostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    // A create that finds no directory to create the file in.
    const int error = errno == ENOENT ? DosError::PathNotFound : DosErrorOf(errno, HostIo::Write);
    return FileHandle::Failed(error, dosPath);
  }
  return FileHandle(fd, dosPath);
}

}  // namespace

FileHandle::FileHandle(int descriptor, std::string dosPath)
    : Descriptor(descriptor), Path(std::move(dosPath)) {}

FileHandle FileHandle::Failed(int dosError, std::string dosPath) {
  FileHandle file;
  file.Error = dosError;
  file.Path = std::move(dosPath);
  return file;
}

FileHandle::~FileHandle() {
  if (Descriptor >= 0) close(Descriptor);
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)),
      Error(other.Error),
      Path(std::move(other.Path)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (Descriptor >= 0) close(Descriptor);
    Descriptor = std::exchange(other.Descriptor, -1);
    Error = other.Error;
    Path = std::move(other.Path);
  }
  return *this;
}

void FileHandle::Close(SourcePlace where) {
  if (Descriptor < 0) return;
  const int result = close(std::exchange(Descriptor, -1));
  if (result != 0 && errno != EINTR) RaiseHostError(errno, HostIo::Write, where);
}

FileHandle OpenFile(const std::string& dosPath) {
  return OpenExisting(dosPath, AccessOf(CurrentOpenMode()));
}

FileHandle OpenFile(const std::string& dosPath, ShareMode mode) {
  return OpenExisting(dosPath, AccessOf(OpenModeByte(mode, DosVersion())));
}

FileHandle CreateFile(const std::string& dosPath) {
  return OpenCreating(dosPath, O_RDWR | O_CREAT | O_TRUNC);
}

FileHandle OpenAppend(const std::string& dosPath) {
  return OpenCreating(dosPath, O_WRONLY | O_CREAT | O_APPEND);
}

void RaiseOpenError(const FileHandle& file, SourcePlace where) {
  throw RunError(file.OpenError() != 0 ? file.OpenError() : DosError::FileNotOpen, where);
}

std::int64_t FileSize(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  struct stat info {};
  if (fstat(file.Fd(), &info) != 0) RaiseHostError(errno, HostIo::Read, where);
  return static_cast<std::int64_t>(info.st_size);
}

std::int32_t RecordCount(FileHandle& file, std::size_t recordSize, SourcePlace where) {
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
  if (lseek(file.Fd(), offset, SEEK_SET) < 0) RaiseHostError(errno, HostIo::Read, where);
}

void ReadRecord(FileHandle& file, std::span<std::uint8_t> record, SourcePlace where) {
  RequireOpen(file, where);
  if (ReadUpTo(file, record, where) != record.size()) throw RunError(DosError::ReadPastEnd, where);
}

void WriteRecord(FileHandle& file, std::span<const std::uint8_t> record, SourcePlace where) {
  RequireOpen(file, where);
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t put = write(file.Fd(), record.data() + done, record.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseHostError(errno, HostIo::Write, where);
    }
    if (put == 0) RaiseHostError(ENOSPC, HostIo::Write, where);
    done += static_cast<std::size_t>(put);
  }
}

void ReadRecordAt(FileHandle& file, std::int32_t recordNumber, std::span<std::uint8_t> record,
                  SourcePlace where) {
  SeekRecord(file, recordNumber, record.size(), where);
  ReadRecord(file, record, where);
}

void WriteRecordAt(FileHandle& file, std::int32_t recordNumber,
                   std::span<const std::uint8_t> record, SourcePlace where) {
  SeekRecord(file, recordNumber, record.size(), where);
  WriteRecord(file, record, where);
}

bool AtEndOfFile(FileHandle& file, SourcePlace where) {
  RequireOpen(file, where);
  return Position(file, where) >= FileSize(file, where);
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
