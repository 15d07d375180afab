#include "utility/name_editors.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/screen_text.h"
#include "common/settings_schema.h"
#include "utility/help_row.h"
#include "utility/key_reader.h"
#include "utility/line_editor.h"
#include "utility/shadow_box.h"

namespace {

// The same value as FilenamesMenu in utility/menu_texts.h; the two must change together.
constexpr std::uint8_t FilenamesMenuNumber = 4;

// Where the names box opens.
constexpr int BoxX = 41;
constexpr int BoxY = 4;

constexpr int LineCount = 3;

constexpr std::string_view NoName = "No";
constexpr std::string_view NameRefused = "Not a DOS file name; 8 characters, a dot and 3 at most";
constexpr int NameWidth = static_cast<int>(BulletinNameMax);

// The row of the settings schema of a line: the callers bulletin's stands
// for every bulletin's, the labels and help lines being the same.
const SettingRow& RowOfLine(int line) {
  const Emulation e = AllEmulations.at(static_cast<std::size_t>(line - 1));
  return NameSettingRow(BulletinKind::Callers, e);
}

void DrawLabel(TextUi& ui, int x, int y, int line, int bg) {
  WriteAtColours(ui.Screen, x + 2, y + line, 15, bg, RowOfLine(line).Label);
}

// Padding to the full 12 columns wipes what a longer name or the edit field left behind.
void DrawName(TextUi& ui, int x, int y, int line, std::string_view name) {
  WriteAtColours(ui.Screen, x + 13, y + line, 15, 0, ScreenPadRightSpaces(name, NameWidth));
}

// The field of one name, edited until Enter gives a name the generator
// writes as it stands (or one that switches the file off) or Esc leaves it.
// A name refused keeps the one there was and says why on the help row.
void EditName(TextUi& ui, int x, int y, std::string& name) {
  if (name.empty()) name = std::string(NoName);
  for (;;) {
    std::string text = name.substr(0, BulletinNameMax);
    if (!EditLine(ui, x, y, NameWidth, 15, 1, EditFileName, text)) return;
    if (const std::optional<std::string> taken = NameTaken(text)) {
      name = *taken;
      return;
    }
    ShowOnHelpRow(ui.Screen, NameRefused);
  }
}

}  // namespace

std::optional<std::string> NameTaken(const std::string& text) {
  // A field left empty switches the file off, as "No" does.
  if (text.empty() || IsSwitchOffWord(text)) return std::string(NoName);
  if (IsDosFileName(text)) return text;
  return std::nullopt;
}

void EditBulletinNames(TextUi& ui, BulletinNames& names, int x, int y) {
  SaveScreen(ui.Slots, ui.Screen, 10);
  FillEmptyNamesWithNo(names);
  DrawShadowBox(ui.Screen, x, y, x + 26, y + 4, 1, 0);
  for (int line = 1; line <= LineCount; ++line) {
    DrawLabel(ui, x, y, line, 0);
    DrawName(ui, x, y, line, names.Name[static_cast<std::size_t>(line - 1)]);
  }
  int current = 1;
  for (;;) {
    ShowOnHelpRow(ui.Screen, RowOfLine(current).Help);
    DrawLabel(ui, x, y, current, 1);
    const std::uint8_t key = GetKey(ui.Keys);
    if (key == KeyEnter) {
      DrawLabel(ui, x, y, current, 0);
      std::string& name = names.Name[static_cast<std::size_t>(current - 1)];
      EditName(ui, x + 13, y + current, name);
      DrawName(ui, x, y, current, name);
      continue;
    }
    DrawLabel(ui, x, y, current, 0);
    if (key == KeyEsc) break;
    if (key == KeyUp) current = current == 1 ? LineCount : current - 1;
    if (key == KeyDown) current = current == LineCount ? 1 : current + 1;
  }
  RestoreScreen(ui.Slots, ui.Screen, 10);
}

std::uint8_t DoFilenamesMenu(std::uint8_t item, TextUi& ui, Settings& settings) {
  // The range check protects the index: item 5 reads AllBulletinKinds[4], while 0 or 6 opens no
  // box.
  if (item >= 1 && item <= BulletinKindCount) {
    EditBulletinNames(ui, NamesOf(settings, AllBulletinKinds[item - 1]), BoxX, BoxY);
  }
  return FilenamesMenuNumber;
}
