#pragma once
// An open host file and the record operations on it. Every file is opened,
// used and closed within one operation: the handle closes its file when it
// goes out of scope.
//
// Only regular files are opened, and symbolic links only under the rule of
// common/host/guarded_open.h: anything else (a FIFO, a device, a link that
// anyone could have planted) is refused at once with RunError 5, naming the
// host path. Other failed opens never raise: they give a handle that is not
// open and carries the DOS error number, and the caller decides what it
// means (a planned stop, or a run-time failure through RaiseOpenError).
// Reading, writing and seeking an open file raise RunError on any failure,
// naming the host file; a record read that finds fewer bytes than the
// record is error 100.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/host/descriptor.h"
#include "common/host/lock_outcome.h"
#include "common/host/share_mode.h"
#include "common/source_place.h"

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(int descriptor, std::string dosPath, std::string hostPath = {});
  static FileHandle Failed(int dosError, std::string dosPath, std::string hostPath = {},
                           std::string systemText = {});

  bool IsOpen() const { return File.IsOpen(); }
  int Fd() const { return File.Get(); }
  // The DOS error number of the failed open; 0 when the file is open.
  int OpenError() const { return Error; }
  const std::string& DosPath() const { return Path; }
  // The host file it is (or would have been); empty when unknown.
  const std::string& HostPath() const { return Host; }
  // The host's words for why the open failed; empty when it did not.
  const std::string& OpenErrorText() const { return Text; }
  // Closes now; a failure to close a written file raises error 101.
  void Close(SourcePlace where = SourcePlace::Current());

 private:
  Descriptor File;
  int Error = 0;
  std::string Path;
  std::string Host;
  std::string Text;
};

// Opens an existing file with the access of the share mode
// (common/host/share_mode.h); never creates or truncates it.
FileHandle OpenFile(const std::string& dosPath, ShareMode mode);
// Creates a new file and opens it read-write. A file that exists already
// (under whatever letter case, or anything else of that name) is never
// opened or emptied: the open fails with error 80 (file exists).
FileHandle CreateNewFile(const std::string& dosPath);

// Raises the run-time error of a failed open (its OpenError()).
[[noreturn]] void RaiseOpenError(
    const FileHandle& file,
    SourcePlace where = SourcePlace::Current());

// Size of the open file in bytes.
std::int64_t FileSize(FileHandle& file,
                      SourcePlace where = SourcePlace::Current());
// Number of whole records of recordSize bytes in the open file. Record
// numbers and offsets are 64-bit throughout: a file may hold more than 2^31
// records.
std::int64_t RecordCount(FileHandle& file, std::size_t recordSize,
                         SourcePlace where = SourcePlace::Current());
// Moves to record recordNumber (0 is the first) of records of recordSize bytes.
void SeekRecord(FileHandle& file, std::int64_t recordNumber, std::size_t recordSize,
                SourcePlace where = SourcePlace::Current());
// The offset of the first byte at `from` or after it that the file system
// keeps as written data rather than as a hole of a sparse file (a hole
// reads as zero bytes); the file's size when only a hole is left, and
// `from` itself where the file system does not tell holes apart. The
// file's position stays where it was.
std::int64_t NextDataOffset(FileHandle& file, std::int64_t from,
                            SourcePlace where = SourcePlace::Current());
// Reads one whole record at the current position; fewer bytes raise 100.
void ReadRecord(FileHandle& file, std::span<std::uint8_t> record,
                SourcePlace where = SourcePlace::Current());
// Reads up to bytes.size() bytes from the current position: fewer only at
// the end of the file. The answer is the number read.
std::size_t ReadUpTo(FileHandle& file, std::span<std::uint8_t> bytes,
                     SourcePlace where = SourcePlace::Current());
// Writes one whole record at the current position.
void WriteRecord(FileHandle& file, std::span<const std::uint8_t> record,
                 SourcePlace where = SourcePlace::Current());
// Seek and read in one call.
void ReadRecordAt(FileHandle& file, std::int64_t recordNumber,
                  std::span<std::uint8_t> record,
                  SourcePlace where = SourcePlace::Current());
// Writes the record at byte offset `offset` whole: when the write stops
// short (a full disk), the file is cut back to `offset` before the failure
// is raised, so that no part of the record stays behind.
void WriteWholeRecordAt(FileHandle& file, std::int64_t offset,
                        std::span<const std::uint8_t> record,
                        SourcePlace where = SourcePlace::Current());
// Writes the record at the end of the file in one write, however far the
// file has grown meanwhile (another program appending without a lock does
// not lose its record to ours, nor ours to it), whole or not at all as
// WriteWholeRecordAt. Answers the offset it was written at.
std::int64_t AppendWholeRecord(FileHandle& file, std::span<const std::uint8_t> record,
                               SourcePlace where = SourcePlace::Current());
// Puts what was written on the disk.
void SyncFile(FileHandle& file, SourcePlace where = SourcePlace::Current());
// Takes an exclusive record lock (fcntl) on the whole file, the kind of lock
// the mailer's own locks reach the host as; the file must be open for
// writing. While another process holds a lock on it, waits up to `wait`.
// Taken, the lock going with the file's close; Busy when the file stays
// locked; Unavailable, with the file's directory, when its file system
// takes no record locks (common/host/lock_outcome.h). Any other failure
// raises RunError.
LockOutcome LockWholeFile(FileHandle& file, std::chrono::milliseconds wait,
                          SourcePlace where = SourcePlace::Current());
// Whether that lock could be taken now, without taking it (the file may be
// open for reading only): Taken when it could, Busy while another holds a
// lock on the file, Unavailable as above.
LockOutcome ProbeWholeFileLock(FileHandle& file, SourcePlace where = SourcePlace::Current());
// Reads everything from the current position to the end.
std::string ReadRemaining(FileHandle& file,
                          SourcePlace where = SourcePlace::Current());
