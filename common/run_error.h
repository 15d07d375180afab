#pragma once
// A run-time failure: a failed file operation, a record file shorter than its
// record, heap exhaustion. It travels as an exception up to the one handler at
// the top of each program, which reports it in words and ends the program.
//
// Error numbers: DOS errors 1 to 99 (network errors 50 to 88), input/output
// errors 100 to 149, critical (hardware) errors 150 to 199, fatal run-time
// errors 200 to 249.

#include <cstdint>
#include <exception>
#include <string>

#include "common/source_place.h"

// The error numbers the programs raise themselves, by name.
namespace DosError {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidFileHandle = 6;
constexpr int NotEnoughMemory = 8;
constexpr int LockViolation = 33;
constexpr int FileExists = 80;
constexpr int ReadPastEnd = 100;
constexpr int DiskWriteError = 101;
constexpr int FileNotOpen = 103;
constexpr int WriteProtected = 150;
constexpr int RangeCheck = 201;
constexpr int HeapOverflow = 203;
constexpr int Unknown = 217;  // a fatal error without a text of its own
}  // namespace DosError

// Exit code of a program ended by a run-time failure. A program whose only
// outcome signal is its exit code never reports such an end as success.
constexpr int RunErrorExitCode = 255;

// Where a failure was raised, in the segment:offset form of the report. The
// segment is a number derived from the source file's name, the offset is the
// source line, so the same failure always shows the same location.
struct ErrorLocation {
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
};

ErrorLocation LocationOf(const SourcePlace& where);

class RunError : public std::exception {
 public:
  explicit RunError(int code,
                    SourcePlace where = SourcePlace::Current());
  // A failure of one host file: its host path and the host's own words for
  // what went wrong (empty when there are none).
  RunError(int code, std::string hostPath, std::string systemText,
           SourcePlace where = SourcePlace::Current());
  const char* what() const noexcept override;

  int Code;
  ErrorLocation Location;
  std::string HostPath;    // the host file involved; empty when none is known
  std::string SystemText;  // e.g. "Permission denied"

 private:
  char Message[48];
};

// The category of an error number: "DOS", "Network", "I/O", "Critical",
// "Fatal" or "Unknown".
std::string ErrorCategory(int n);

// The description of an error number; a number without one gives its decimal
// digits.
std::string ErrorText(int n);

// Four upper-case hexadecimal digits of the segment, ":", four of the offset.
std::string HexAddress(ErrorLocation location);

// The two lines of the report as plain text:
//   "Runtime Error : 003 at 1A2B:0042"
//   "Error Description : DOS Error - Path Not Found"
struct RunErrorLines {
  std::string Runtime;
  std::string Description;
};
RunErrorLines RunErrorReportLines(int code, ErrorLocation location);

// The report's third line, for a failure of a known host file:
//   "File : /srv/bbs/c/RA/TXT/VESPERA.ASC (Permission denied)"
// without the parenthesis when the host gave no words for it; empty when
// the failure names no file.
std::string RunErrorFileLine(const RunError& failure);

// For the top-level handler's catch (...): the failure an escaping exception
// stands for. A RunError is itself; std::bad_alloc is error 203 (heap
// overflow); std::out_of_range and std::length_error are 201 (range check);
// anything else is 217 (a fatal error without a text of its own).
RunError RunErrorOf(std::exception_ptr failure,
                    SourcePlace where = SourcePlace::Current());
