#pragma once
// Turns the host's error numbers (errno) into the DOS and run-time error
// numbers that the run-time error report names.

#include <string>

#include "common/run_error.h"
#include "common/source_place.h"

// Whether the failed host call was reading (opening for reading, reading,
// seeking, examining) or writing (creating, opening for writing, writing,
// closing a written file). Errors without a DOS number of their own are a
// read error (100) or a write error (101) accordingly.
enum class HostIo { Read, Write };

// ENOENT 2, ENOTDIR 3, ENAMETOOLONG/ELOOP 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EISDIR 5, EBADF 6, ENOMEM 8, EEXIST 80, EROFS 150,
// ENOSPC 101, anything else 100 (reading) or 101 (writing).
int DosErrorOf(int hostErrno, HostIo io);

[[noreturn]] void RaiseHostError(
    int hostErrno, HostIo io,
    SourcePlace where = SourcePlace::Current());

// The same for a failure of the host file at hostPath: the report names the
// file and gives the host's own words for the error.
[[noreturn]] void RaiseHostError(
    int hostErrno, HostIo io, const std::string& hostPath,
    SourcePlace where = SourcePlace::Current());

// The host's own words for an error number ("Permission denied").
std::string SystemErrorText(int hostErrno);
