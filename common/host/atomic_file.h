#pragma once
// Replacing a file of our own (the control file) so that it is never seen
// half written: the new content goes into a temporary file in the same
// directory, is flushed to the disk, and only then takes the place of the
// old file in one rename (common/host/staged_file.h, whose content is
// given here whole). A save that fails on the way (a full disk, a
// directory that may not be written) leaves the old file as it was.
//
// Not for the files of other products, which are written in place because
// another program may hold them open.

#include <string>
#include <string_view>

#include "common/source_place.h"

// Makes bytes the whole content of the file at dosPath, creating it when
// missing. An existing file (under whatever letter case it exists, or the
// file a symbolic link at that name points to) is replaced by the rules of
// common/host/staged_file.h: another user's file wherever this user may
// write the directory, keeping its permission bits and, where the host
// allows it, its owner (best effort on a file system that keeps none); a
// read-only file is refused (error 5), and so is a directory this user may
// not write (named with its owner and mode), anything but a regular file (a
// device, a pipe, a socket) and a symbolic link that cannot be trusted. On any failure the temporary file
// is removed, the old file is untouched, and RunError is raised with the
// DOS error number of the failure. Temporaries that earlier saves killed
// outright left in the directory are removed first.
void ReplaceFileAtomically(const std::string& dosPath, std::string_view bytes,
                           SourcePlace where = SourcePlace::Current());
