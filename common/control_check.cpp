/*
 * Runs the lines of a control file through the same splitting, key lookup and value application as
 * the silent reader, and hands a note to a callback for a line that did not take effect as
 * written. The file and the in-memory entry points differ in where the lines come from; both end
 * in CheckLines, which numbers them, and CheckLine, which judges and applies one.
 */
#include "common/control_check.h"

#include <utility>

#include "common/control_writer.h"
#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/text.h"
#include "common/text_line_reader.h"

namespace {

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

bool OnlyBlanks(const std::string& line) {
  for (char ch : line) {
    if (!IsBlank(ch)) return false;
  }
  return true;
}

// What a value not understood leaves the setting at.
std::string Instead(const SettingKey& key, const std::string& before, const std::string& after) {
  const std::string name(KeyText(key));
  if (after == before) return name + " stays " + after;
  return name + " " + after + " used";
}

// One line: applied when it is a setting, told when it is none.
void CheckLine(Settings& settings, int number, const std::string& line,
               const ControlLineNotes& notes) {
  // Only a ";" in the first column makes a comment; with a blank in front of it the line is split
  // like any other.
  if (!line.empty() && line.front() == ';') return;
  std::string key;
  std::string value;
  const bool setting = SplitKeyValue(line, key, value);
  if (!setting) {
    if (OnlyBlanks(line)) return;
    // A single word: the key alone, or "key=" with nothing after it.
    std::string text = line;
    // The first "=" becomes a blank here as in SplitKeyValue, so that "MultiLine=" still yields
    // the key MultiLine and is told as a missing value, not as an unknown setting.
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) text[equals] = ' ';
    key = ExtractWords(text, 1, 1);
  }
  const SettingKey found = FindSettingKey(key);
  ControlLineNote note;
  note.Number = number;
  note.Text = WithoutTrailingBlanks(line);
  if (!found.Known()) {
    note.Fault = ControlLineFault::UnknownSetting;
    note.Instead = "ignored";
    notes(note);
    return;
  }
  // Taken before the value is applied, because a value not understood can still change the
  // setting: "MailerNodes two" turns 1 into 0 and is told as "used", while "MultiLine Yess"
  // changes nothing and is told as "stays".
  const std::string before = ControlSettingText(settings, found);
  const bool understood = setting && ControlValueUnderstood(KindOf(found), value);
  // Applied even when not understood, since the reader does the same and both must end with equal
  // settings.
  if (setting) ApplySettingValue(settings, found, value);
  if (understood && KindOf(found) == SettingKind::FileName) {
    const std::string how = BulletinNameShortening(value);
    if (how.empty()) return;
    note.Fault = ControlLineFault::NameShortened;
    note.Instead = std::string(KeyText(found)) + " " + ControlSettingText(settings, found) +
                   " used, " + how;
    notes(note);
    return;
  }
  if (understood) return;
  note.Fault = ControlLineFault::ValueNotUnderstood;
  note.Instead = Instead(found, before, ControlSettingText(settings, found));
  notes(note);
}

void CheckLines(Settings& settings, TextLineReader& lines, const ControlLineNotes& notes) {
  int number = 0;
  std::string line;
  while (NextTextLine(lines, line)) {
    // Comments and blank lines count too, so the number is the line's place in the file.
    ++number;
    CheckLine(settings, number, line, notes);
  }
}

}  // namespace

std::string ControlLineFaultText(ControlLineFault fault) {
  switch (fault) {
    case ControlLineFault::UnknownSetting: return "unknown setting";
    case ControlLineFault::ValueNotUnderstood: return "value not understood";
    case ControlLineFault::NameShortened: return "name shortened";
  }
  return {};
}

std::string ControlSettingText(const Settings& settings, const SettingKey& key) {
  if (key.Row != nullptr) return SettingValueText(settings, *key.Row);
  // The shortcuts of every bulletin: the callers bulletin's name stands for
  // them.
  if (key.Every != nullptr) {
    // A shortcut line gives every bulletin the same name, so after it this one speaks for all;
    // before it the others may differ.
    return SettingValueText(settings, NameSettingRow(BulletinKind::Callers, key.Every->Flavour));
  }
  return {};
}

ControlFileOutcome CheckControlFile(Settings& settings, const std::string& dosPath,
                                    const ControlLineNotes& notes) {
  ControlFileOutcome outcome;
  // Asked before opening, to tell a missing file from one that is there but refuses to open.
  if (!FileExists(dosPath)) return outcome;
  FileHandle opened = OpenFile(dosPath, ReadDenyNone);
  if (!opened.IsOpen()) {
    outcome.State = ControlFileState::NotReadable;
    outcome.Reason = opened.OpenErrorText();
    return outcome;
  }
  outcome.State = ControlFileState::Read;
  TextLineReader lines = TextLinesOfFile(std::move(opened), ControlLineMax);
  CheckLines(settings, lines, notes);
  return outcome;
}

void CheckControlText(Settings& settings, const std::string& content,
                      const ControlLineNotes& notes) {
  TextLineReader lines = TextLinesOfText(content, ControlLineMax);
  CheckLines(settings, lines, notes);
}
