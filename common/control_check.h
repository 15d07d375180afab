#pragma once
// The check pass over the control file (vespera --check): VESPERA.CTL read
// line by line exactly as the reader reads it (common/control_reader.h),
// each setting applied as ReadControlFile applies it, so that the settings
// come out the same, and every line that is no setting told to the caller
// as it is met: a word that is no key ("IncludeHiden No", "MailerSoftwre
// FD220") is an unknown setting; a key whose value the reader does not take
// as such ("MultiLine Yess", a key without a value) has a value not
// understood, and the note says what the setting is left at; a file name
// that the generator takes only shortened ("ASC_Vespera ABCDEFGHIJKL", a
// name with a directory) is told with the name used and how it was
// shortened. Comments, blank lines and other settings are not told. The
// normal reader stays as it is: silent.

#include <cstdint>
#include <functional>
#include <string>

#include "common/control_reader.h"
#include "common/settings.h"
#include "common/settings_schema.h"

enum class ControlLineFault : std::uint8_t {
  UnknownSetting,      // "unknown setting"
  ValueNotUnderstood,  // "value not understood"
  NameShortened,       // "name shortened"
};

struct ControlLineNote {
  int Number = 0;    // the line's number, 1 for the first
  std::string Text;  // the line as read (cut to 255), without blanks at its end
  ControlLineFault Fault = ControlLineFault::UnknownSetting;
  // What is used instead: "ignored" for an unknown setting; for a value not
  // understood the key, as the utility writes it, and the value it has
  // after the line: "MultiLine stays No" when the line left it as it was,
  // "BBSSoftware RA20x used" when the line put that in its place; for a
  // name shortened the key, the name used and how: "ASC_Vespera ABCDEFGH
  // used, the name cut to 8 characters".
  std::string Instead;
};

// "unknown setting", "value not understood" or "name shortened".
std::string ControlLineFaultText(ControlLineFault fault);

using ControlLineNotes = std::function<void(const ControlLineNote&)>;

enum class ControlFileState : std::uint8_t {
  Read,         // the file was read
  Missing,      // there is no file at the path
  NotReadable,  // it is there but cannot be opened for reading
};

struct ControlFileOutcome {
  ControlFileState State = ControlFileState::Missing;
  std::string Reason;  // NotReadable: the host's words for it, when it gave any
};

// Reads the control file at dosPath into settings as ReadControlFile does,
// handing each line that is no setting to notes. Without the file settings
// keep their values. A file that cannot be read to its end raises RunError,
// as it does in a run.
ControlFileOutcome CheckControlFile(Settings& settings, const std::string& dosPath,
                                    const ControlLineNotes& notes);

// The same for a control file's text in memory.
void CheckControlText(Settings& settings, const std::string& content,
                      const ControlLineNotes& notes);

// The value a key's setting has in settings, as the utility writes it
// ("Yes", "LightBlue", "2:250/10.0", "No" for a name switched off); the
// callers' name of the emulation for ASC_Bulletin and ANS_Bulletin. Empty
// for an unknown key.
std::string ControlSettingText(const Settings& settings, const SettingKey& key);
