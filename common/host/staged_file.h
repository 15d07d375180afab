#pragma once
// A new content for one of our own files (a bulletin) built up on the disk
// beside it and put in its place with one rename, so that a BBS node that
// reads the file while it changes sees either the old content or the whole
// new one, never a part of it.
//
// The temporary file (common/host/temporary_file.h) lies in the directory
// of the file it replaces (the directory of the file a trusted symbolic link
// points to, for a link; see common/host/guarded_open.h) and takes over, where
// the host allows it, the old file's owner and then its read, write and
// execute bits. A content may be built in several pieces, so a long one
// never has to be held in memory. Until it is committed nothing of it is
// seen; when the holder goes out of scope uncommitted (a failure on the way)
// or an ending signal comes, the temporary is removed and the file stays as
// it was.
//
// Only a regular file is replaced: a name that stands for a FIFO, a device
// or a socket, or an untrusted link, is refused (error 5).
//
// Not for the files of other products (history and last-call files,
// LASTCALL.BBS): another program may hold them open, so they are written in
// place through common/host/file_handle.h.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/host/file_handle.h"
#include "common/host/side_by_side.h"
#include "common/source_place.h"

enum class StagedStart : std::uint8_t {
  Empty,       // the new content starts empty: the file is rewritten
  OldContent,  // it starts with the file's present content: it is appended to
};

// The file being built. Move-only; removes an uncommitted temporary.
struct StagedFile {
  FileHandle File;            // the temporary, while it is written
  std::string TemporaryPath;  // host path of the temporary; empty when none is pending
  std::string TargetPath;     // host path of the file it is to replace
  // The directory of both, open while the temporary is pending, and their
  // names in it: the temporary is made, put in place and removed relative
  // to it, whatever the length of the directory's path.
  int DirectoryFd = -1;
  std::string TemporaryName;
  std::string TargetName;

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
// directory that may not be written 5, anything but a regular file or an
// untrusted link 5, a full disk 101.
StagedFile StageFile(const std::string& dosPath, StagedStart start,
                     SourcePlace where = SourcePlace::Current());

// Adds bytes at the end of the new content.
void StageBytes(StagedFile& staged, std::string_view bytes,
                SourcePlace where = SourcePlace::Current());

// Starts the content so far on its way to the disk without waiting for it
// (a bulletin that is complete, while the run goes on with the next): the
// flush before the file is put in place then has that much less to wait
// for. Where the host cannot start it early, the flush writes it all.
void StartWritingOut(const StagedFile& staged);

// Flushes the new content to the disk and puts it in the file's place. A
// failure raises RunError and leaves the file as it was. Nothing may be
// added afterwards (error 103).
void CommitStagedFile(StagedFile& staged,
                      SourcePlace where = SourcePlace::Current());

// The three steps of the commit, for a set of files that are all flushed
// before the first of them is put in place: the new content to the disk
// (the temporary is then closed), the rename into the file's place, and the
// directory's entry to the disk.
void FlushStagedFile(StagedFile& staged,
                     SourcePlace where = SourcePlace::Current());
void PlaceStagedFile(StagedFile& staged,
                     SourcePlace where = SourcePlace::Current());
void SyncPlacedDirectory(const StagedFile& staged);

// The same steps for a set of files whose contents go to the disk side by
// side (common/host/side_by_side.h), the bulletins of a run:
//
// Flushes every file's new content to the disk at once, then closes the
// temporaries in their order. A failure raises RunError for the first file
// in that order that could not be flushed or closed.
void FlushStagedFiles(std::span<StagedFile* const> files,
                      SourcePlace where = SourcePlace::Current());

// The file the staged file is to replace, when there is one, open for
// reading (a handle that is not open when there is none, or nothing but a
// regular file). Held across the rename, the old content goes when the
// holder lets it go instead of in the rename: the renames of a set then
// follow one another without waiting for the disk, and the old contents
// are let go side by side (ReleaseReplacedFiles).
FileHandle HoldReplacedFile(const StagedFile& staged);

// Lets go of the held old contents, side by side; the handles are then
// not open.
void ReleaseReplacedFiles(std::span<FileHandle> held);

// The same on a thread of its own while the program goes on (with the
// flush of the directory the files were put in): the old contents are gone
// when the holder goes.
Alongside ReleaseReplacedFilesAlongside(std::span<FileHandle> held);

// Removes the temporaries that processes killed outright (SIGKILL, a power
// cut) left in the directory at dosDirectory: those of the temporary-file
// pattern that belong to the program's effective user and whose process is
// gone (common/host/temporary_file.h). A directory that cannot be read is
// left alone.
void RemoveStaleStagedFiles(const std::string& dosDirectory);

// The same removal on a thread of its own while the run goes on with its
// bulletins (a directory of many thousand entries takes a while to read;
// the run's own temporaries are never stale): it has ended when the holder
// goes. The directory is found before this returns.
Alongside RemoveStaleStagedFilesAlongside(const std::string& dosDirectory);
