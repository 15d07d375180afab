#pragma once
// A new content for one of our own files (a bulletin, the control file)
// built up on the disk beside it and put in its place with one rename, so
// that a BBS node that reads the file while it changes sees either the old
// content or the whole new one, never a part of it.
//
// The temporary file (common/host/temporary_file.h) lies in the directory
// of the file it replaces (the directory of the file a trusted symbolic link
// points to, for a link; see common/host/guarded_open.h), made, renamed and
// flushed relative to the directory that the walk of the file's path
// holds (common/host/path_walk.h), and takes over, where
// the host allows it, the old file's owner and then its read, write and
// execute bits. Both are best effort: a user who may not give the file away
// leaves it its own (in the old group when it is in it), and a file system
// that keeps no owners or modes (FAT, CIFS: EPERM, ENOSYS, EOPNOTSUPP) gives
// the file what it gives.
//
// Who may replace a file (common/host/write_access.h): a file that another
// user's run left is replaced wherever this user may write the directory,
// as the rename allows; a read-only file, and another user's file in a
// directory with the sticky bit, are refused (error 5); so is a directory
// this user may not write, named with its owner and mode, never the
// temporary that could not be made in it. A content may be built in several pieces, so a long one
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

#include "common/host/descriptor.h"
#include "common/host/file_handle.h"
#include "common/host/path_walk.h"
#include "common/source_place.h"

enum class StagedStart : std::uint8_t {
  Empty,       // the new content starts empty: the file is rewritten
  OldContent,  // it starts with the file's present content: it is appended to
};

// A temporary's name in its directory, held open, until it is put in the
// place of the file it is for: removed when its holder goes before that.
class StagedTemporary {
 public:
  StagedTemporary() = default;
  StagedTemporary(Descriptor directory, std::string name);
  ~StagedTemporary() { Remove(); }
  StagedTemporary(StagedTemporary&& other) noexcept = default;
  StagedTemporary& operator=(StagedTemporary&& other) noexcept;
  StagedTemporary(const StagedTemporary&) = delete;
  StagedTemporary& operator=(const StagedTemporary&) = delete;

  // True until it is put in place or removed.
  bool IsPending() const { return Directory.IsOpen(); }
  // Renames it to `name` in its directory (over the file there); 0, or the
  // host's error number with the temporary still pending.
  int PlaceAs(const std::string& name);
  void Remove();

 private:
  void Forget();

  Descriptor Directory;  // open while it is pending
  std::string Name;      // its name in the directory
};

// The file being built: the temporary it is written into, open until the
// content goes to the disk, and the file it is to replace. Move-only.
class StagedFile {
 public:
  StagedFile() = default;

  // True while content may be added (StageBytes).
  bool IsOpen() const { return File.IsOpen(); }

 private:
  friend StagedFile StageFile(const std::string&, StagedStart, SourcePlace);
  friend void StageBytes(StagedFile&, std::string_view, SourcePlace);
  friend void StartWritingOut(const StagedFile&);
  friend void CommitStagedFiles(std::span<StagedFile* const>, SourcePlace);

  StagedTemporary Temporary;  // its name, until it is put in place
  FileHandle File;            // the temporary, while it is written
  WalkedPath Target;          // the file it is to replace, in the directory held
};

// Begins a new content for the file at dosPath (which may not exist yet;
// it is created under the name given unless it exists under another
// letter case). With OldContent the present content is copied first. The
// failures of the old writers raise RunError here: an empty path 2, a
// missing directory or drive 3, a directory of that name 5, a file that may
// not be replaced or a directory that may not be written 5, anything but a
// regular file or an untrusted link 5, a full disk 101.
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

// Puts a set of staged files in place (the bulletins of a run), one step
// after another on the program's thread: every new content is flushed to
// the disk and its temporary closed before the first of them takes its
// place; then the files are renamed into their places one right after the
// other, the old contents held open meanwhile so that no rename waits for
// one to be freed; then the directory of each file goes to the disk, each
// directory once, and the old contents are let go. A failure raises
// RunError: a set with a file that takes no more content (error 103) is
// left as it was, still open; a failure to flush leaves every file as it
// was; a failed rename leaves the files renamed before it in place and the
// rest as they were. Nothing may be added afterwards (error 103).
void CommitStagedFiles(std::span<StagedFile* const> files,
                       SourcePlace where = SourcePlace::Current());

// The same for one file.
void CommitStagedFile(StagedFile& staged, SourcePlace where = SourcePlace::Current());

// Removes the temporaries that processes killed outright (SIGKILL, a power
// cut) left in the directory at dosDirectory: those of the temporary-file
// pattern that belong to the program's effective user and whose process is
// gone (common/host/temporary_file.h). A directory that cannot be read is
// left alone.
void RemoveStaleStagedFiles(const std::string& dosDirectory);
