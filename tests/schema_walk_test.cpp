// A walk over the settings schema (common/settings_schema.h): every setting
// of it is read back from what the writer writes, is shown in vescfg's
// menus with its help line, is named in the report of vespera --check for a
// value that is not understood, and has its entry in the manual page
// vespera.ctl(5). A row added to the schema is held to all four here.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/screen_text.h"
#include "common/settings_schema.h"
#include "common/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/no_installed_software.h"
#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/settings_dump.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"
#include "tests/support/vespera_child.h"
#include "utility/program.h"

namespace {

namespace fs = std::filesystem;

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// The settings with the row's setting moved away from its default.
Settings WithOtherValue(const SettingRow& row) {
  Settings s = Defaults();
  switch (row.Kind) {
    case SettingKind::BbsChoice:
      SetBbsSoftware(s, BbsRa250);
      break;
    case SettingKind::MailerChoice:
      SetMailerSoftware(s, MailerFd220);
      break;
    case SettingKind::Address:
      s.SystemAddress = NetAddress{2, 250, 10, 1};
      break;
    case SettingKind::Number:
      SetNumberValue(s, row, NumberValue(s, row) == row.High ? row.Low : row.High);
      break;
    case SettingKind::YesNo:
      s.*(row.Flag) = !(s.*(row.Flag));
      break;
    case SettingKind::Colour:
      row.Colour(s) = static_cast<ColourNumber>((row.Colour(s) + 1) % 16);
      break;
    case SettingKind::FileName:
      NameOf(NamesOf(s, row.Bulletin), row.Flavour) = "OTHER.TXT";
      break;
  }
  return s;
}

// A value the reader does not take for the row's kind.
std::string WrongValue(SettingKind kind) {
  switch (kind) {
    case SettingKind::BbsChoice:
      return "RA300";
    case SettingKind::MailerChoice:
      return "BinkleyTerm";
    case SettingKind::Address:
      return "2:x/10";
    case SettingKind::Number:
      return "many";
    case SettingKind::YesNo:
      return "Maybe";
    case SettingKind::Colour:
      return "Grey";
    case SettingKind::FileName:
      return "C:\\TXT\\";
  }
  return {};
}

TEST(SchemaWalk, EveryRowIsReadBackFromWhatTheWriterWrites) {
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    const Settings changed = WithOtherValue(row);
    ASSERT_NE(SettingValueText(changed, row), SettingValueText(Defaults(), row));
    const std::string written = ControlFileText(changed);
    EXPECT_NE(
        written.find("\r\n" + SettingLine(std::string(row.Key), SettingValueText(changed, row)) +
                     "\r\n"),
        std::string::npos);
    Settings read = Defaults();
    ApplyControlText(read, written);
    EXPECT_EQ(Dump(read), Dump(changed));
  }
}

// --- vescfg's menus ----------------------------------------------------------

// The keys that take vescfg from its start (the File menu open) to the
// row's item, its list or its line, and leave it there.
std::vector<KeyStroke> KeysTo(const SettingRow& row) {
  const KeyStroke right = Extended(KeyRight);
  const KeyStroke down = Extended(KeyDown);
  const KeyStroke enter = Typed(KeyEnter);
  std::vector<KeyStroke> keys;
  const auto add = [&](int count, KeyStroke key) { keys.insert(keys.end(), count, key); };
  const int item = MenuItemOf(row);
  switch (row.Menu) {
    case SettingMenu::System:
      add(1, right);
      add(item - 1, down);
      break;
    case SettingMenu::Colours:
      add(2, right);
      add(item - 1, down);
      break;
    case SettingMenu::Toggles:
      add(4, right);
      add(item - 1, down);
      break;
    case SettingMenu::CallerColours:
    case SettingMenu::MailColours:
    case SettingMenu::FaxColours: {
      // The lists follow the shared colours in the Colours menu.
      const int list = row.Menu == SettingMenu::CallerColours ? 0
                       : row.Menu == SettingMenu::MailColours ? 1
                                                              : 2;
      add(2, right);
      add(MenuRowCount(SettingMenu::Colours) + list, down);
      add(1, enter);
      add(item - 1, down);
      break;
    }
    case SettingMenu::Filenames:
      add(3, right);
      add(static_cast<int>(row.Bulletin), down);
      add(1, enter);
      add(static_cast<int>(row.Flavour), down);
      break;
    case SettingMenu::None:
      break;
  }
  return keys;
}

// Whether the text stands on the screen with its first character in the
// colour of the item under the cursor (15 on 1).
bool ShownHighlighted(const ScreenGrid& screen, std::string_view text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    const std::string line = RowText(screen, row, 1, ScreenColumns);
    for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) {
      if (AttrAt(screen, static_cast<int>(at) + 1, row) == AttributeOf(15, 1)) return true;
    }
  }
  return false;
}

class SchemaWalkUtility : public testing::Test {
 protected:
  // What vescfg shows after the keys.
  ScreenGrid ScreenAfter(std::vector<KeyStroke> keys) {
    UtilityRun run;
    std::optional<ScreenGrid> shown;
    const std::size_t count = keys.size();
    std::size_t asked = 0;
    run.Ui.Keys.Next = [&, next = ScriptedKeys(std::move(keys))]() {
      if (asked++ == count) shown = run.Ui.Screen;
      return next();
    };
    // The keys run out where the screen is to be looked at: the run then
    // ends as after an ended keyboard.
    RunUtility(run, Home.Root.string() + "/");
    return shown.value_or(ScreenGrid{});
  }

  NoInstalledSoftware Detection;
  TempTree Home{"vespera_schema_walk"};
};

TEST_F(SchemaWalkUtility, EveryRowWithAMenuIsShownThereWithItsHelpLine) {
  std::vector<std::string> withoutMenu;
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    if (row.Menu == SettingMenu::None) {
      withoutMenu.emplace_back(row.Key);
      continue;
    }
    const ScreenGrid screen = ScreenAfter(KeysTo(row));
    EXPECT_TRUE(ShownHighlighted(screen, row.Label)) << "no item " << row.Label;
    EXPECT_EQ(RowText(screen, 24, 1, 80), CentreText(row.Help, 80));
  }
  // The one setting vescfg has no editor for: the detection counts the
  // mailer's lines, or the file says it.
  EXPECT_EQ(withoutMenu, std::vector<std::string>{"MailerNodes"});
}

// --- vespera --check ---------------------------------------------------------

TEST(SchemaWalk, EveryKeyWithAWrongValueIsNamedByTheCheck) {
  const TempTree home("vespera_schema_walk_check");
  // One line for each key, and one for each synonym, in the order of the
  // schema.
  std::string file;
  std::vector<std::pair<std::string, std::string>> lines;  // the line, its key as written
  for (const SettingRow& row : SettingRows()) {
    lines.emplace_back(std::string(row.Key) + " " + WrongValue(row.Kind), row.Key);
    for (std::string_view synonym : row.Synonyms) {
      if (!synonym.empty())
        lines.emplace_back(std::string(synonym) + " " + WrongValue(row.Kind), row.Key);
    }
  }
  for (const EveryBulletinKey& shortcut : EveryBulletinKeys()) {
    lines.emplace_back(std::string(shortcut.Key) + " " + WrongValue(SettingKind::FileName),
                       shortcut.Key);
  }
  for (const auto& line : lines) file += line.first + "\r\n";
  WriteFileBytes(home.Root / "VESPERA.CTL", file);
  ChildRun run;
  run.WorkDir = home.Root;
  run.Env["VESPERA"] = home.Root.string();
  // No RA: a check started as root would find no user to become.
  run.Env["VESPERA_USER"] = TestUserName();
  run.Args = {"--check"};
  const ChildResult check = RunVespera(run);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string expected = ScreenPadRightSpaces("Line " + std::to_string(i + 1), 12) + " : " +
                                 lines[i].first + " (value not understood, " + lines[i].second +
                                 " ";
    EXPECT_NE(check.Out.find("\n" + expected), std::string::npos) << expected << "\n" << check.Out;
  }
}

// --- vespera.ctl(5) -----------------------------------------------------------

// The entry of a key in the page's source: from its ".B key" line after a
// ".TP" to the next ".TP" or section.
std::string EntryOf(const std::string& page, std::string_view key) {
  const std::string start = ".TP 22\n.B " + std::string(key) + "\n";
  const std::size_t at = page.find(start);
  if (at == std::string::npos) return {};
  const std::size_t next = page.find("\n.TP", at + start.size());
  const std::size_t section = page.find("\n.SH", at + start.size());
  return page.substr(at, std::min(next, section) - at);
}

TEST(SchemaWalk, EveryRowHasItsEntryInTheManualPage) {
  const std::string page = ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / "common" / "vespera.ctl.5");
  const Settings defaults = Defaults();
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(std::string(row.Key));
    const std::string entry = EntryOf(page, row.Key);
    ASSERT_NE(entry, "") << "no entry";
    EXPECT_NE(entry.find("Default: \\fB" + WrittenValueText(defaults, row) + "\\fP."),
              std::string::npos)
        << entry;
    for (std::string_view synonym : row.Synonyms) {
      if (synonym.empty()) continue;
      EXPECT_NE(LowerCase(entry).find(".br " + std::string(synonym)), std::string::npos)
          << synonym << " not named in\n"
          << entry;
    }
  }
  for (const EveryBulletinKey& shortcut : EveryBulletinKeys()) {
    EXPECT_NE(EntryOf(page, shortcut.Key), "") << shortcut.Key;
  }
}

}  // namespace
