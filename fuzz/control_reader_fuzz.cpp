// The control-file reader over arbitrary bytes: the settings keep their
// invariants, no bulletin name leads out of the text-files directory, the
// line reader gives sound keys and values, and what the writer stores of
// the result reads back to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/settings.h"
#include "common/settings_schema.h"
#include "fuzz/fuzz_check.h"

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

void CheckSettings(const Settings& s) {
  FuzzCheck(s.BBSSoftware >= 1 && s.BBSSoftware <= 2, "BBSSoftware in its table");
  FuzzCheck(s.BBSSoftwareName == BbsSoftwareText(s.BBSSoftware), "BBSSoftwareName follows");
  FuzzCheck(s.MailerSoftware >= 1 && s.MailerSoftware <= 5, "MailerSoftware in its table");
  FuzzCheck(s.MailerSoftwareName == MailerSoftwareText(s.MailerSoftware),
            "MailerSoftwareName follows");
  FuzzCheck(s.MailerIsFrontDoor == (s.MailerSoftware >= 2 && s.MailerSoftware <= 4),
            "MailerIsFrontDoor follows");
  FuzzCheck(s.MailerIsInterMail == (s.MailerSoftware == 5), "MailerIsInterMail follows");
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Colour) FuzzCheck(ColourValue(s, row) <= 15, "colours 0 to 15");
  }
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      const std::string& name = NameOf(NamesOf(s, kind), e);
      FuzzCheck(name.size() <= BulletinNameMax, "bulletin names at most 12 characters");
      FuzzCheck(name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos,
                "bulletin names without separators or NUL");
      FuzzCheck(name != "." && name != "..", "bulletin names name a file");
    }
  }
}

void CheckLines(const std::string& text) {
  KeyFile file;
  OpenKeyText(file, text);
  while (NextKeyValue(file)) {
    FuzzCheck(!file.Key.empty() && !file.Value.empty(), "a setting line has key and value");
    FuzzCheck(file.Key.size() + file.Value.size() < ControlLineMax,
              "only the first 255 characters of a line count");
    for (char ch : file.Key + file.Value) {
      FuzzCheck(ch != '\r' && ch != '\n' && ch != 26, "no line end or Ctrl-Z in a setting");
    }
    for (char ch : file.Key) FuzzCheck(!IsBlank(ch), "a key is one word");
    FuzzCheck(!IsBlank(file.Value.front()) && !IsBlank(file.Value.back()),
              "a value has no blanks around it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = InputBytes(data, size);
  CheckLines(text);

  Settings settings;
  SetDefaults(settings);
  ApplyControlText(settings, text);
  CheckSettings(settings);

  // The writer stores MailerNodes 0 as 1; everything else reads back but a
  // bulletin name holding an "=" (the reader takes the first "=" of a line
  // for a blank, so "A=B" comes back as "A B"; a known difference).
  Settings expected = settings;
  if (expected.MailerNodes == 0) expected.MailerNodes = 1;
  Settings again;
  SetDefaults(again);
  ApplyControlText(again, ControlFileText(settings));
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      std::string& name = NameOf(NamesOf(expected, kind), e);
      if (name.find('=') != std::string::npos) name = NameOf(NamesOf(again, kind), e);
    }
  }
  FuzzCheck(ControlFileText(again) == ControlFileText(expected),
            "the written control file reads back to the same settings");
  return 0;
}
