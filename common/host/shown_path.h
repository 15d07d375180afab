#pragma once
// A DOS-form path as the messages show it to the sysop: the host path that
// the resolver (common/host/dos_path.h) makes of it, absolute (a relative
// one is taken from the current directory, which under cron is seldom the
// one the sysop thinks of), or the drive letter that no VESPERA_DRIVE_X
// variable maps.

#include <string>
#include <vector>

struct ShownPath {
  std::string HostPath;     // absolute; empty for an unmapped drive or an empty text
  char UnmappedDrive = 0;   // the drive letter, upper case, when it is not mapped
};

ShownPath ShowDosPath(const std::string& dosPath);

// "Drive C: is not mapped (set VESPERA_DRIVE_C)".
std::string UnmappedDriveText(char drive);

// For a drive (A to Z) that no variable maps while the variable with its
// letter in lower case is set: "VESPERA_DRIVE_c is set, but drive letters
// are upper case: set VESPERA_DRIVE_C". Empty for any other drive.
std::string LowerCaseDriveNote(char drive);

// LowerCaseDriveNote of every drive A to Z that has one, in letter order.
std::vector<std::string> LowerCaseDriveNotes();

// The host path, made absolute against the current directory when it is
// relative ("." is the current directory itself); an absolute or empty one
// is returned as it is, as is a relative one when the current directory
// cannot be told.
std::string AbsoluteHostPath(const std::string& hostPath);
