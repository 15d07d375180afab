#pragma once
// The lines of the report of vespera --check (generator/run_check.h): each a
// label filled to a column, " : " and its text, written as one UTF-8 line as
// the plain console writes its lines (code page 437 glyphs, no control
// byte). A DOS path is shown with the host path it stands for
// (common/host/shown_path.h) and what is there:
//   "RA           : C:\RA -> /srv/bbs/c/RA (exists)"
//   "Reads        : C:\RA\SYS\LASTCALL.BBS -> /srv/bbs/c/RA/SYS/LASTCALL.BBS (missing, a run creates it)"
//   "RA           : C:\RA -> Drive C: is not mapped (set VESPERA_DRIVE_C)"
#include <ostream>
#include <string>
#include <string_view>

// Width the labels are filled to.
constexpr std::size_t CheckLabelWidth = 12;

// "<label filled> : <text>" and a line end.
void WriteCheckLine(std::ostream& out, std::string_view label, std::string_view text);

// The DOS path and its host path, followed by " (<state>)"; for a drive that
// no variable maps the text naming the variable instead of the host path
// and the state; "none named" for an empty path.
std::string CheckPathText(const std::string& dosPath, std::string_view state);

// WriteCheckLine of CheckPathText and the suffix; for a drive that no
// variable maps while the variable with the letter in lower case is set
// (VESPERA_DRIVE_c), a line "Note : VESPERA_DRIVE_c is set, but drive
// letters are upper case: set VESPERA_DRIVE_C" after it.
void WriteCheckPath(std::ostream& out, std::string_view label, const std::string& dosPath,
                    std::string_view state, std::string_view suffix = {});

// "exists" or "missing": whether a directory is there.
std::string DirectoryState(const std::string& dosPath);

// What is at the path of a file: whether it is there, and whether it can
// be opened for reading, with the host's words when it cannot.
struct FileProbe {
  bool There = false;
  bool Readable = false;
  std::string Reason;
};
FileProbe ProbeFile(const std::string& dosPath);

// What is at the path of a file the run reads: "exists", "missing" (or
// whenMissing instead, when not empty), or "cannot be read: <reason>" when
// it is there but cannot be opened for reading.
std::string ReadFileState(const std::string& dosPath, std::string_view whenMissing = {});

// "exists" or "missing, a run creates it": a file the run writes.
std::string WrittenFileState(const std::string& dosPath);
