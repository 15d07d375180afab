/*
 * Turns a look at the host into the report lines for a DOS path. The state functions probe the
 * path and return a short phrase; WriteCheckPath joins such a phrase with the mapped host path and
 * leaves padding and output to WriteCheckLine. Text becomes UTF-8 only in that last step, so
 * callers pass it in unconverted.
 */
#include "generator/check_lines.h"

#include "common/cp437.h"
#include "common/host/environment.h"
#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/host/shown_path.h"
#include "common/letter_case.h"

void WriteCheckLine(std::ostream& out, std::string_view label, std::string_view text) {
  std::string line(label);
  // The test keeps a label longer than the column whole, since resize would cut it.
  if (line.size() < CheckLabelWidth) line.resize(CheckLabelWidth, ' ');
  line += " : ";
  line += text;
  out << Cp437ToUtf8(line) << '\n';
}

std::string CheckPathText(const std::string& dosPath, std::string_view state) {
  if (dosPath.empty()) return "none named";
  const ShownPath shown = ShowDosPath(dosPath);
  if (shown.UnmappedDrive != '\0') {
    return dosPath + " -> " + UnmappedDriveText(shown.UnmappedDrive);
  }
  return dosPath + " -> " + shown.HostPath + " (" + std::string(state) + ")";
}

void WriteCheckPath(std::ostream& out, std::string_view label, const std::string& dosPath,
                    std::string_view state, std::string_view suffix) {
  WriteCheckLine(out, label, CheckPathText(dosPath, state) + std::string(suffix));
  const char drive = ShowDosPath(dosPath).UnmappedDrive;
  // A mapped drive gives '\0', which lies outside A to Z and so ends here too.
  if (drive < 'A' || drive > 'Z') return;
  const std::string lower = "VESPERA_DRIVE_" + std::string(1, LowerChar(drive));
  if (GetEnv(lower).empty()) return;
  WriteCheckLine(out, "Note", lower + " is set, but drive letters are upper case: set " +
                                  "VESPERA_DRIVE_" + std::string(1, drive));
}

std::string DirectoryState(const std::string& dosPath) {
  return DirectoryExists(dosPath) ? "exists" : "missing";
}

FileProbe ProbeFile(const std::string& dosPath) {
  FileProbe probe;
  probe.There = FileExists(dosPath);
  if (!probe.There) return probe;
  const FileHandle file = OpenFile(dosPath, ReadDenyNone);
  probe.Readable = file.IsOpen();
  // Copied even after a successful open; ReadFileState looks at it only when Readable is false.
  probe.Reason = file.OpenErrorText();
  return probe;
}

std::string ReadFileState(const std::string& dosPath, std::string_view whenMissing) {
  const FileProbe probe = ProbeFile(dosPath);
  if (!probe.There) return whenMissing.empty() ? "missing" : std::string(whenMissing);
  if (probe.Readable) return "exists";
  return probe.Reason.empty() ? "cannot be read" : "cannot be read: " + probe.Reason;
}

std::string WrittenFileState(const std::string& dosPath) {
  return FileExists(dosPath) ? "exists" : "missing, a run creates it";
}
