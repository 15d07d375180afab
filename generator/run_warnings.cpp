/*
 * Turns what a run finds wrong with its control file, its lock or its last-call stamp into warning
 * texts, and writes them to the console. Reading and telling are separate steps:
 * ReadControlFileOfRun gathers the mistakes while it fills the settings, and WarnOfSetup later has
 * ControlFileWarnings put them into words. The lock and future-import warnings test their own
 * condition first and write nothing when it does not hold.
 */
#include "generator/run_warnings.h"

#include "common/host/shown_path.h"
#include "common/wall_time.h"

namespace {

constexpr std::string_view SeeCheck = "; see vespera --check";

}  // namespace

ControlFileMistakes ReadControlFileOfRun(Settings& settings, const std::string& dosPath) {
  ControlFileMistakes mistakes;
  mistakes.HostPath = ShowDosPath(dosPath).HostPath;
  mistakes.Outcome = CheckControlFile(settings, dosPath, [&](const ControlLineNote& note) {
    // Leaving before the count keeps a shortened name out of the "more such lines" figure as well
    // as out of First.
    if (note.Fault == ControlLineFault::NameShortened) return;
    ++mistakes.Count;
    // Count goes on rising after First is full; the gap between the two is what
    // ControlFileWarnings reports.
    if (mistakes.First.size() < ControlWarningsMax) mistakes.First.push_back(note);
  });
  return mistakes;
}

std::vector<std::string> ControlFileWarnings(const ControlFileMistakes& mistakes) {
  std::vector<std::string> warnings;
  if (mistakes.Outcome.State == ControlFileState::NotReadable) {
    // Without a reason from the host the brackets go too, so no empty "()" is shown.
    const std::string reason =
        mistakes.Outcome.Reason.empty() ? std::string() : " (" + mistakes.Outcome.Reason + ")";
    warnings.push_back(mistakes.HostPath + " cannot be read" + reason + ", the defaults apply" +
                       std::string(SeeCheck));
    return warnings;
  }
  for (const ControlLineNote& note : mistakes.First) {
    warnings.push_back("VESPERA.CTL line " + std::to_string(note.Number) + ": " + note.Text +
                       " (" + ControlLineFaultText(note.Fault) + ", " + note.Instead + ")" +
                       std::string(SeeCheck));
  }
  // With 12 mistakes 10 are kept and 12 - 10 gives "2 more such lines"; with exactly 10 the line
  // is left out.
  const auto told = static_cast<std::int64_t>(mistakes.First.size());
  if (mistakes.Count > told) {
    warnings.push_back("VESPERA.CTL: " + std::to_string(mistakes.Count - told) +
                       " more such lines" + std::string(SeeCheck));
  }
  return warnings;
}

void WarnOfSetup(Console& console, const ControlFileMistakes& mistakes) {
  for (const std::string& warning : ControlFileWarnings(mistakes)) WriteWarning(console, warning);
  for (const std::string& note : LowerCaseDriveNotes()) WriteWarning(console, note);
}

std::string LocksUnavailableText(const LockOutcome& lock) {
  return "locks are not available on " + lock.Directory + " (" + lock.SystemText +
         "); another run or the mailer could write at the same time";
}

void WarnOfLock(Console& console, const LockOutcome& lock) {
  if (lock.State == LockState::Unavailable) WriteWarning(console, LocksUnavailableText(lock));
}

std::string ImportStampText(LocalStamp stamp) {
  // MN is the minutes, as MM is already the month.
  return FormatDate(LocalStampToDateTime(stamp), "YYYY-MM-DD HH:MN:SS");
}

bool ImportStampInFuture(LocalStamp stamp, const Moment& now) {
  // Both sides are local stamps, so now is converted before they are compared.
  return StartsLater(stamp, DateTimeToLocalStamp(now.Local));
}

std::string FutureImportText(LocalStamp stamp) {
  return ImportStampText(stamp) + " lies in the future; no call is imported until then";
}

void WarnOfFutureImport(Console& console, const std::string& dosPath, LocalStamp stamp,
                        const Moment& now) {
  if (!ImportStampInFuture(stamp, now)) return;
  WriteWarning(console, "Last import " + ImportStampText(stamp) + " in " + dosPath +
                            " lies in the future; no call is imported until then");
}
