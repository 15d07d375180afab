#pragma once
// A new content for one of our own files (a bulletin) built up on the disk
// beside it and put in its place with one rename, so that a BBS node that
// reads the file while it changes sees either the old content or the whole
// new one, never a part of it.
//
// The temporary file lies in the directory of the file it replaces (the
// directory of the file a symbolic link points to, for a link) and takes
// over the old file's permission bits and, where the host allows it, its
// owner. A content may be built in several pieces, so a long one never has
// to be held in memory. Until it is committed nothing of it is seen; when
// the holder goes out of scope uncommitted (a failure on the way) the
// temporary is removed and the file stays as it was.
//
// A name that stands for a device or a pipe cannot be replaced: it is
// written in place, as it would have been anyway.
//
// Not for the files of other products (history and last-call files,
// LASTCALL.BBS): another program may hold them open, so they are written in
// place through common/host/file_handle.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/file_handle.h"
#include "common/source_place.h"

enum class StagedStart : std::uint8_t {
  Empty,       // the new content starts empty: the file is rewritten
  OldContent,  // it starts with the file's present content: it is appended to
};

// The file being built. Move-only; removes an uncommitted temporary.
struct StagedFile {
  FileHandle File;            // the temporary (or the device written in place)
  std::string TemporaryPath;  // host path of the temporary; empty when none is pending
  std::string TargetPath;     // host path of the file it is to replace

  StagedFile() = default;
  ~StagedFile();
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
};

// Begins a new content for the file at dosPath (which may not exist yet;
// it is created under the name given unless it exists under another
// letter case). With OldContent the present content is copied first. The
// failures of the old writers raise RunError here: an empty path 2, a
// missing directory or drive 3, a directory of that name 5, a file or a
// directory that may not be written 5, a full disk 101.
StagedFile StageFile(const std::string& dosPath, StagedStart start,
                     SourcePlace where = SourcePlace::Current());

// Adds bytes at the end of the new content.
void StageBytes(StagedFile& staged, std::string_view bytes,
                SourcePlace where = SourcePlace::Current());

// Flushes the new content to the disk and puts it in the file's place. A
// failure raises RunError and leaves the file as it was. Nothing may be
// added afterwards (error 103).
void CommitStagedFile(StagedFile& staged, SourcePlace where = SourcePlace::Current());
