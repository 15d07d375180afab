/*
 * Asks the host ahead of a run whether its writes would be allowed, and words the answers for the
 * report. The state functions return a phrase for the file's line and pass a refusal on, either
 * into the shared ForeseenFailure through Foresee or to the caller through a WriteAnswer. Foresee
 * goes by rank, so files can be examined in another order than the run writes them.
 * ReportForeseenFailure does not test Fails itself; its caller has to.
 */
#include "generator/check_writes.h"

#include "common/host/account_names.h"
#include "common/host/host_error.h"
#include "common/run_error.h"
#include "generator/check_lines.h"

namespace {

// Takes three octal digits, highest first: 0644 gives "644". Bits above the lowest nine are
// dropped, so 04755 gives "755".
std::string ModeText(std::uint32_t mode) {
  std::string text;
  for (int shift = 6; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
  return text;
}

}  // namespace

void Foresee(ForeseenFailure& failure, const WriteAnswer& answer, WriteRank rank) {
  // On equal rank the first refusal stays; a bulletin (2) still displaces a kept LASTCALL.BBS (3).
  if (answer.Allowed || (failure.Fails && failure.Rank <= rank)) return;
  failure.Fails = true;
  failure.Rank = rank;
  failure.DosError = DosErrorOf(answer.Errno, HostIo::Write);
  failure.HostPath = answer.Path;
  failure.Reason = answer.Reason;
}

void ReportTextDirectory(std::ostream& out, const RunContext& run) {
  const WriteAnswer may = CheckCreatingIn(run.TextFilesPath);
  WriteCheckPath(out, "Writes in", run.TextFilesPath,
                 may.Allowed ? "a run may make and rename its bulletins here"
                             : "cannot write: " + may.Reason);
  const std::string ownerless = FileSystemWithoutOwnersAt(run.TextFilesPath);
  if (ownerless.empty()) return;
  WriteCheckPath(out, "Owners", run.TextFilesPath,
                 "a " + ownerless +
                     " file system, which keeps no owners or modes: a replaced bulletin has "
                     "those it gives");
}

bool ReportRunLockDirectory(std::ostream& out, const RunContext& run, ForeseenFailure& failure) {
  const WriteAnswer may = CheckOpeningDirectory(run.TextFilesPath);
  if (may.Allowed) return true;
  WriteCheckPath(out, "Run lock", run.TextFilesPath, "cannot be opened: " + may.Reason);
  Foresee(failure, may, LockDirectoryWrite);
  // The lock's directory is opened for reading.
  if (failure.Rank == LockDirectoryWrite) failure.DosError = DosErrorOf(may.Errno, HostIo::Read);
  return false;
}

std::string ReplacedFileState(const std::string& dosPath, ForeseenFailure& failure) {
  const ReplaceCheck check = CheckReplacing(dosPath);
  // Recorded before the existence test, so a missing bulletin that cannot be created counts as a
  // failure too.
  Foresee(failure, check.Answer, BulletinWrite);
  if (!check.Exists) {
    return check.Answer.Allowed ? "missing, a run creates it"
                                : "missing, a run cannot create it: " + check.Answer.Reason;
  }
  if (!check.Answer.Allowed) return "exists, cannot be replaced: " + check.Answer.Reason;
  const KeptOwnership kept = OwnershipOnReplace(check.Old);
  if (kept.Owner && kept.Group) return "exists";
  // The group is named only when it is kept: root:bbs replaced by user bbs then reads bbs:bbs.
  const std::string owner = kept.Group ? OwnerText(RunningUser(), check.Old.Group)
                                       : UserNameOf(RunningUser());
  return "exists, of " + OwnerText(check.Old.Owner, check.Old.Group) + ": replaced as " + owner +
         "'s, mode " + ModeText(check.Old.Permissions) + " kept";
}

std::string CreatedFileState(const std::string& dosPath, WriteAnswer& answer) {
  answer = CheckCreating(dosPath);
  return answer.Allowed ? "missing, a run creates it"
                        : "missing, a run cannot create it: " + answer.Reason;
}

std::string ImportedFileState(const std::string& dosPath, WriteAnswer& answer) {
  // Only Exists is used from this check. Its answer concerns replacing the file, while an import
  // writes into it, so answer is set by one of the two checks below.
  const ReplaceCheck there = CheckReplacing(dosPath);
  if (!there.Exists) return CreatedFileState(dosPath, answer);
  answer = CheckWritingInPlace(dosPath);
  return answer.Allowed ? "exists" : "exists, cannot write: " + answer.Reason;
}

void ReportForeseenFailure(std::ostream& out, const ForeseenFailure& failure) {
  const RunErrorLines lines = RunErrorReportLines(failure.DosError, ErrorLocation{});
  const std::string described = "Error Description : ";
  std::string description = lines.Description;
  if (description.starts_with(described)) description.erase(0, described.size());
  std::string file = failure.HostPath;
  if (!failure.Reason.empty()) file += " (" + failure.Reason + ")";
  // The error number is the three characters at offset 16 of the Runtime line, such as 005; substr
  // throws if that line is shorter than 16.
  WriteCheckLine(out, "Result", "a run would fail with " + std::to_string(RunErrorExitCode) +
                                    ": Runtime Error " + lines.Runtime.substr(16, 3) + ", " +
                                    description + ", File : " + file);
}
