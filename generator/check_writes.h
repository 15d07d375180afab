#pragma once
// vespera --check: the writes a run will make, asked of the host as the
// user the run works as (generator/run_as.h; the check becomes that user
// first), without writing anything (common/host/write_access.h): the
// text-files directory where the bulletins are made and renamed, the run
// lock's directory, each bulletin a run replaces or creates, LASTCALL.BBS
// and the mailer's histories when a run creates them, and the files an
// import writes into. Each is told on the line of its file, as a state:
//   "exists", "missing, a run creates it",
//   "exists, of root:root: replaced as bbs's, mode 644 kept",
//   "exists, cannot be replaced: Permission denied: read-only file",
//   "missing, a run cannot create it: Permission denied: directory of
//    root:root, mode 755, not writable by bbs".
// The first write a run would fail at, in the run's order, is the end the
// check foretells: a run-time failure (255) for the run lock's directory,
// a bulletin or LASTCALL.BBS, the planned stop of the mailer's file for a
// history or a last-call file (23 to 26).
#include <ostream>
#include <string>

#include "common/host/write_access.h"
#include "generator/run_context.h"

// The first write that would fail with a run-time failure, before the
// mailer's files: the run lock's directory (first), a bulletin, then
// LASTCALL.BBS.
struct ForeseenFailure {
  bool Fails = false;
  int Rank = 0;          // its place in the run's order
  int DosError = 0;      // the error number of the failure
  std::string HostPath;  // what refuses
  std::string Reason;
};

// Where in a run's order a failing write comes.
enum WriteRank : int { LockDirectoryWrite = 1, BulletinWrite = 2, LastCallBbsWrite = 3 };

// Keeps the answer as the run's failure when it refuses and comes before
// what was kept so far.
void Foresee(ForeseenFailure& failure, const WriteAnswer& answer, WriteRank rank);

// The text-files directory: "Writes in" with whether a run may make and
// rename its bulletins there, and "Owners" when its file system keeps no
// owners or modes (a replaced bulletin then has what the file system gives).
void ReportTextDirectory(std::ostream& out, const RunContext& run);

// The run lock's directory (the text-files directory, opened for reading):
// true when a run can open it; otherwise a "Run lock" line saying why, and
// the failure foreseen.
bool ReportRunLockDirectory(std::ostream& out, const RunContext& run, ForeseenFailure& failure);

// The state of a bulletin file a run replaces (or creates); a refusal is
// foreseen.
std::string ReplacedFileState(const std::string& dosPath, ForeseenFailure& failure);

// The state of a missing file a run creates: "missing, a run creates it",
// or "missing, a run cannot create it: <why>" with answer not Allowed.
std::string CreatedFileState(const std::string& dosPath, WriteAnswer& answer);

// The state of a file an import writes in place, created when missing.
std::string ImportedFileState(const std::string& dosPath, WriteAnswer& answer);

// "Result : a run would fail with 255: Runtime Error 005, DOS Error - File
// Access Denied, File : <host path> (<why>)".
void ReportForeseenFailure(std::ostream& out, const ForeseenFailure& failure);
