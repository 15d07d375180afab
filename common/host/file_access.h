#pragma once
// File and directory tests and whole-file operations on DOS-form paths
// (see common/host/dos_path.h for how they are found on the host). The
// record-level operations on an open file are in common/host/file_handle.h.
//
// The tests look at a path as the opens do: its trusted symbolic links are
// followed, and one that may not be followed (common/host/path_walk.h) is
// refused here already, a run-time failure (error 5) naming the link, so
// that a planted link is never taken for a missing file or directory.

#include <cstdint>
#include <optional>
#include <string>

// True when the path names an existing entry that is not a directory: a
// normal file, or a FIFO, a device or a socket, which is there all the same
// (the open that follows refuses it as no regular file, error 5, instead of
// the file being taken for missing); false for an empty text.
bool FileExists(const std::string& dosPath);

// True when the path names an existing directory, with or without a
// trailing separator; false for an empty text. The current directory is
// never changed.
bool DirectoryExists(const std::string& dosPath);

// Size in bytes of the normal file the path names; -1 when there is none.
// A file beyond the signed 32-bit range answers the largest such value.
std::int32_t FileSizeOf(const std::string& dosPath);

// Last-write time of the file in seconds since 1970 (the host's stamp);
// nullopt when the file is missing.
std::optional<std::int64_t> FileLastWriteTime(const std::string& dosPath);

// The whole content of a text or record file, read-only; nullopt when it
// cannot be opened. A failure while reading raises RunError.
std::optional<std::string> ReadWholeFile(const std::string& dosPath);

