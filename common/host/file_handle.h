#pragma once
// An open host file and the record operations on it. Every file is opened,
// used and closed within one operation: the handle closes its file when it
// goes out of scope.
//
// Opening never raises: a failed open gives a handle that is not open and
// carries the DOS error number, and the caller decides what it means (a
// planned stop, or a run-time failure through RaiseOpenError). Reading,
// writing and seeking an open file raise RunError on any failure; a record
// read that finds fewer bytes than the record is error 100.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/host/share_mode.h"
#include "common/source_place.h"

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(int descriptor, std::string dosPath);
  static FileHandle Failed(int dosError, std::string dosPath);
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool IsOpen() const { return Descriptor >= 0; }
  int Fd() const { return Descriptor; }
  // The DOS error number of the failed open; 0 when the file is open.
  int OpenError() const { return Error; }
  const std::string& DosPath() const { return Path; }
  // Closes now; a failure to close a written file raises error 101.
  void Close(SourcePlace where = SourcePlace::Current());

 private:
  int Descriptor = -1;
  int Error = 0;
  std::string Path;
};

// Opens an existing file with the access of the open-mode byte now in force
// (SetShareMode); never creates or truncates it.
FileHandle OpenFile(const std::string& dosPath);
// The same with an explicit share mode; the process-wide mode is not touched.
FileHandle OpenFile(const std::string& dosPath, ShareMode mode);
// Creates the file, or empties an existing one (under whatever letter case
// it exists), and opens it read-write.
FileHandle CreateFile(const std::string& dosPath);
// Opens the file for writing at its end, creating it when missing.
FileHandle OpenAppend(const std::string& dosPath);

// Raises the run-time error of a failed open (its OpenError()).
[[noreturn]] void RaiseOpenError(const FileHandle& file,
                                 SourcePlace where = SourcePlace::Current());

// Size of the open file in bytes.
std::int64_t FileSize(FileHandle& file, SourcePlace where = SourcePlace::Current());
// Number of whole records of recordSize bytes in the open file.
std::int32_t RecordCount(FileHandle& file, std::size_t recordSize,
                         SourcePlace where = SourcePlace::Current());
// Moves to record recordNumber (0 is the first) of records of recordSize bytes.
void SeekRecord(FileHandle& file, std::int32_t recordNumber, std::size_t recordSize,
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
// Seek and read / seek and write in one call.
void ReadRecordAt(FileHandle& file, std::int32_t recordNumber, std::span<std::uint8_t> record,
                  SourcePlace where = SourcePlace::Current());
void WriteRecordAt(FileHandle& file, std::int32_t recordNumber,
                   std::span<const std::uint8_t> record,
                   SourcePlace where = SourcePlace::Current());
// True when the position is at (or past) the end of the file.
bool AtEndOfFile(FileHandle& file, SourcePlace where = SourcePlace::Current());
// Reads everything from the current position to the end.
std::string ReadRemaining(FileHandle& file, SourcePlace where = SourcePlace::Current());
