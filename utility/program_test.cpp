#include "utility/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/host/terminal_caps.h"
#include "common/host/terminal_steps.h"
#include "common/screen_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/screen_cells.h"
#include "tests/support/temp_tree.h"
#include "utility/main_loop.h"
#include "utility/menu_texts.h"
#include "utility/program_info.h"
#include "tests/support/scripted_keys.h"
#include "utility/toggle_editors.h"

namespace {

namespace fs = std::filesystem;

// The line of the control file that sets key, without its line end.
std::string LineOf(const std::string& file, const std::string& key) {
  std::istringstream lines(file);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + " ", 0) == 0) return line;
  }
  return "(no " + key + " line)";
}

// The whole of row `row` of the screen.
std::string RowText(const ScreenGrid& screen, int row) { return CharsAt(screen, 1, row, 80); }

bool Shows(const ScreenGrid& screen, const std::string& text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (RowText(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The help row showing the text centred, each character in its
// highlighting colour.
void ExpectOnHelpRow(const ScreenGrid& screen, const std::string& text) {
  const std::string row = CentreText(text, 80);
  EXPECT_EQ(RowText(screen, 24), row);
  for (int column = 1; column <= 80; ++column) {
    const auto ch = static_cast<std::uint8_t>(row[static_cast<std::size_t>(column - 1)]);
    EXPECT_EQ(ReadCell(screen, column, 24).Attr, AttributeOf(CharClassColour(ch), 0))
        << "column " << column;
  }
}

const KeyStroke Enter = Typed(KeyEnter);
const KeyStroke Esc = Typed(KeyEsc);
const KeyStroke Up = Extended(KeyUp);
const KeyStroke Down = Extended(KeyDown);
const KeyStroke Left = Extended(KeyLeft);
const KeyStroke Right = Extended(KeyRight);

// A home directory of its own with no software around to detect: RA, FD,
// IM and BGFAX unset, so the guess gives no mailer and no fax.
class ProgramTest : public testing::Test {
 protected:
  std::string HomeDir() const { return Home.string() + "/"; }
  fs::path ControlFile() const { return Home / "VESPERA.CTL"; }

  // Runs the utility on the keys; every screen a key was asked for is kept.
  // Before key number n (counted from 0) is given, beforeKey(n) runs.
  int Run(std::vector<KeyStroke> keys, const std::string& homeDir = std::string(),
          std::function<void(std::size_t)> beforeKey = nullptr) {
    Utility.Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys)), beforeKey]() {
      if (beforeKey) beforeKey(Seen.size());
      Seen.push_back(Utility.Ui.Screen);
      return next();
    };
    return RunUtility(Utility, homeDir.empty() ? HomeDir() : homeDir);
  }

  // A fresh run in the same home directory.
  void Again() {
    Utility = UtilityRun{};
    Seen.clear();
  }

  // What a start in this home directory makes of the settings.
  Settings Loaded() const {
    Settings settings;
    LoadSettings(settings, HomeDir() + "VESPERA.CTL");
    return settings;
  }

  ScopedVariable Ra{"RA", std::nullopt};
  ScopedVariable Fd{"FD", std::nullopt};
  ScopedVariable Im{"IM", std::nullopt};
  ScopedVariable Bgfax{"BGFAX", std::nullopt};
  ScopedVariable Vespera{"VESPERA", std::nullopt};
  TempTree Temp{"vescfg_program"};
  fs::path Home = Temp.Root;
  UtilityRun Utility;
  std::vector<ScreenGrid> Seen;
};

// --- The menus ---------------------------------------------------------------

struct MenuCase {
  int Number;
  std::string Title;
  int Column;
  std::vector<std::string> Items;
};

TEST_F(ProgramTest, BuildMenusMakesTheFiveMenusOfTheBar) {
  Settings settings;
  SetDefaults(settings);
  MenuTable menus;
  ScreenGrid screen;
  ClearMenuTable(menus, screen);
  BuildMenus(menus, settings);

  const std::vector<MenuCase> cases = {
      {1, "File", 1, {"Save & Exit", "Save Without Exit", "Exit Without Save", "Program Info"}},
      {2, "System", 8,
       {"BBS Software", "Mailer Software", "System Net Address", "Local Baud Mask"}},
      {3, "Colours", 17,
       {"Title", "Title Underline", "Header", "Header Underline", "Users Vespera Bulletin",
        "In/Outbound Mail Bulletin", "Inbound Faxes Bulletin"}},
      {4, "Filenames", 27,
       {"Todays Callers Bulletin", "Inbound Mail Bulletin", "Outbound Mail Bulletin",
        "Inbound Fax Bulletin", "Outbound Fax Bulletin"}},
      {5, "Toggles", 39,
       {"RA to Mailer Import    NO ", "Fax to Mailer Import   NO ", "Multi-line System      NO ",
        "Include Sysop          NO ", "Include Hidden         YES", "Use Handles            NO ",
        "ASCII Bulletins        YES", "ANSi Bulletins         YES", "AVATAR Bulletins       YES",
        "Mask Local Logins      YES", "Add Enter Prompt       YES"}},
  };
  ASSERT_EQ(MenuCount(menus), 5);
  for (const MenuCase& c : cases) {
    const Menu& menu = *menus.Slot[static_cast<std::size_t>(c.Number - 1)];
    EXPECT_EQ(menu.Title, c.Title);
    EXPECT_EQ(menu.TitleX, c.Column) << c.Title;
    EXPECT_EQ(menu.TitleY, 1) << c.Title;
    EXPECT_EQ(menu.List.X, c.Column) << c.Title;
    EXPECT_EQ(menu.List.Y, 2) << c.Title;
    EXPECT_TRUE(menu.List.LeaveOnLeftRight) << c.Title;
    ASSERT_EQ(menu.List.Count, c.Items.size()) << c.Title;
    for (std::size_t i = 0; i < c.Items.size(); ++i) {
      EXPECT_EQ(menu.List.Items[i], c.Items[i]) << c.Title << " item " << i + 1;
      EXPECT_FALSE(menu.List.Help[i].empty()) << c.Title << " item " << i + 1;
      EXPECT_EQ(menu.List.Kinds[i], ItemKind::Selectable) << c.Title << " item " << i + 1;
    }
  }
  EXPECT_EQ(menus.Slot[0]->List.Help[1], "Save current configuration settings and continue");
  EXPECT_EQ(menus.Slot[1]->List.Help[3], "The baud rate to 'hide' local logons as");
  EXPECT_EQ(menus.Slot[2]->List.Help[4], "Colour settings for the 'Todays callers to ..' bulletin");
  EXPECT_EQ(menus.Slot[3]->List.Help[4],
            "ASCII, ANSi and AVATAR filenames for the Outbound Faxes bulletin");
  EXPECT_EQ(menus.Slot[4]->List.Help[10], "Add an [ENTER] prompt to the bottom of all bulletins?");
}

TEST_F(ProgramTest, BuildMenusShowsTheTogglesAndTheirRules) {
  Settings settings;
  SetDefaults(settings);
  settings.RA_To_Mailer_Import = true;
  settings.ANSi = false;
  settings.AVATAR = false;
  settings.MaskLocal = false;
  MenuTable menus;
  ScreenGrid screen;
  ClearMenuTable(menus, screen);
  BuildMenus(menus, settings);
  const MenuList& toggles = menus.Slot[4]->List;
  EXPECT_EQ(toggles.Items[0], "RA to Mailer Import    YES");
  EXPECT_EQ(toggles.Items[7], "ANSi Bulletins         NO ");
  // The one flavour left on cannot be switched off; the baud mask waits for
  // local logins to be masked.
  EXPECT_EQ(toggles.Kinds[6], ItemKind::Dimmed);
  EXPECT_EQ(toggles.Kinds[7], ItemKind::Selectable);
  EXPECT_EQ(menus.Slot[1]->List.Kinds[3], ItemKind::Dimmed);
}

// --- Loading ---------------------------------------------------------------------

TEST_F(ProgramTest, WithoutControlFileTheDetectedValuesStand) {
  const Settings settings = Loaded();
  Settings defaults;
  SetDefaults(defaults);
  // No mailer and no fax found: their bulletins are off, shown as "No".
  for (BulletinKind kind : {BulletinKind::Inbound, BulletinKind::Outbound, BulletinKind::FaxIn,
                            BulletinKind::FaxOut}) {
    for (Emulation e : AllEmulations) EXPECT_EQ(NameOf(NamesOf(settings, kind), e), "No");
  }
  EXPECT_EQ(NamesOf(settings, BulletinKind::Callers).Name,
            NamesOf(defaults, BulletinKind::Callers).Name);
  EXPECT_EQ(settings.LocalBaud, defaults.LocalBaud);
}

TEST_F(ProgramTest, TheControlFileWinsOverDetectionAndEmptyNamesShowAsNo) {
  WriteFileBytes(ControlFile(),
             "ASC_InBound   MAIL.ASC\r\n"
             "ANS_Vespera   off\r\n"
             "LocalBaud     9600\r\n"
             "Main.Title    Red\r\n");
  const Settings settings = Loaded();
  EXPECT_EQ(NamesOf(settings, BulletinKind::Inbound).Name[0], "MAIL.ASC");
  EXPECT_EQ(NamesOf(settings, BulletinKind::Inbound).Name[1], "No");
  EXPECT_EQ(NamesOf(settings, BulletinKind::Callers).Name[1], "No");
  EXPECT_EQ(NamesOf(settings, BulletinKind::Callers).Name[0], "VESPERA.ASC");
  EXPECT_EQ(settings.LocalBaud, 9600);
  EXPECT_EQ(settings.Main.Title, 4);
}

// --- Whole runs ------------------------------------------------------------------

TEST_F(ProgramTest, EscLeavesAtOnceWithoutWritingAndSaysFarewell) {
  EXPECT_EQ(Run({Esc}), 0);
  EXPECT_FALSE(fs::exists(ControlFile()));
  ASSERT_EQ(Seen.size(), 1u);
  // What was on view: the bar over the title screen, the File list open.
  EXPECT_EQ(CharsAt(Seen[0], 1, 1, 4), "File");
  EXPECT_EQ(ReadCell(Seen[0], 1, 1).Attr, AttributeOf(15, 3));
  EXPECT_EQ(CharsAt(Seen[0], 8, 1, 6), "System");
  EXPECT_EQ(CharsAt(Seen[0], 39, 1, 7), "Toggles");
  EXPECT_EQ(CharsAt(Seen[0], 3, 3, 11), "Save & Exit");
  EXPECT_EQ(ReadCell(Seen[0], 3, 3).Attr, AttributeOf(15, 1));
  EXPECT_EQ(CharsAt(Seen[0], 23, 15, 36), "Vespera; Configuration Utility v0.29");
  EXPECT_NE(CharsAt(Seen[0], 1, 24, 80).find("Save current configuration settings and exit"),
            std::string::npos);

  const ScreenGrid& end = Utility.Ui.Screen;
  EXPECT_EQ(CharsAt(end, 1, 2, 63),
            "Thank you for using Vespera v0.29 Program Configuration Utility");
  EXPECT_EQ(CharsAt(end, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(CharsAt(end, 1, 3, 80), std::string(80, ' '));
  EXPECT_EQ(end.CursorColumn, 1);
  EXPECT_EQ(end.CursorRow, 4);
  EXPECT_TRUE(CursorVisible(end));
  // Everything the run held is given back.
  EXPECT_EQ(MenuCount(Utility.Menus), 0);
  for (int slot = 1; slot <= 10; ++slot) EXPECT_FALSE(ScreenSlotReserved(Utility.Ui.Slots, slot));
  EXPECT_FALSE(Utility.Failure.has_value());
}

TEST_F(ProgramTest, SaveAndExitWithoutControlFileWritesTheDetectedValues) {
  const Settings expected = Loaded();
  EXPECT_EQ(Run({Enter}), 0);
  const std::string written = ReadFileBytes(ControlFile());
  EXPECT_EQ(written, ControlFileText(expected));
  EXPECT_EQ(LineOf(written, "ASC_InBound"), "ASC_InBound                 No");
  EXPECT_EQ(LineOf(written, "ASC_Vespera"), "ASC_Vespera                 VESPERA.ASC");
  EXPECT_EQ(Seen.size(), 1u);
}

TEST_F(ProgramTest, SaveWithoutExitWritesAndOpensTheFileListAgainOnItsItem) {
  EXPECT_EQ(Run({Down, Enter, Esc}), 0);
  ASSERT_TRUE(fs::exists(ControlFile()));
  EXPECT_EQ(ReadFileBytes(ControlFile()), ControlFileText(Loaded()));
  ASSERT_EQ(Seen.size(), 3u);
  // After the save: the File list again, Save Without Exit highlighted.
  EXPECT_EQ(ReadCell(Seen[2], 1, 1).Attr, AttributeOf(15, 3));
  EXPECT_EQ(CharsAt(Seen[2], 3, 4, 17), "Save Without Exit");
  EXPECT_EQ(ReadCell(Seen[2], 3, 4).Attr, AttributeOf(15, 1));
  EXPECT_EQ(ReadCell(Seen[2], 3, 3).Attr, AttributeOf(15, 0));
}

TEST_F(ProgramTest, ExitWithoutSaveAndEscLeaveTheFileUntouched) {
  const std::string original = "; kept as it is\r\nLocalBaud 1200\r\nMultiLine yes\r\n";
  for (const std::vector<KeyStroke>& keys :
       {std::vector<KeyStroke>{Down, Down, Enter},
        // A colour changed, then Esc in the bar and N to the question.
        std::vector<KeyStroke>{Right, Right, Enter, Down, Enter, Esc, Typed('n')},
        // A toggle flipped, then the same.
        std::vector<KeyStroke>{Right, Right, Right, Right, Enter, Esc, Typed('N')}}) {
    WriteFileBytes(ControlFile(), original);
    Utility = UtilityRun{};
    Seen.clear();
    EXPECT_EQ(Run(keys), 0);
    EXPECT_EQ(ReadFileBytes(ControlFile()), original);
    EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
  }
}

// The question's box and its text, as drawn.
void ExpectSaveQuestion(const ScreenGrid& screen) {
  EXPECT_EQ(CharsAt(screen, 31, 11, 19), "Save changes? (Y/N)");
  EXPECT_EQ(ReadCell(screen, 31, 11).Attr, AttributeOf(CharClassColour('S'), 0));
  EXPECT_EQ(ReadCell(screen, 28, 10).Char, 219);
  EXPECT_EQ(ReadCell(screen, 52, 12).Char, 219);
}

TEST_F(ProgramTest, EscWithUnsavedEditsAsksFirst) {
  // Toggles: RA to Mailer Import flipped, then Esc in the bar.
  const std::vector<KeyStroke> flipAndEsc = {Left, Enter, Esc};
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Answer;
    bool Saved;
  };
  const std::vector<Case> cases = {
      {"Y saves and leaves", {Typed('Y')}, true},
      {"y too", {Typed('y')}, true},
      {"N leaves without saving", {Typed('N')}, false},
      {"other keys are passed over", {Typed('x'), Enter, Down, Typed(' '), Typed('n')}, false},
      {"Esc goes back to the bar, Esc there asks again",
       {Esc, Esc, Typed('y')}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    fs::remove(ControlFile());
    std::vector<KeyStroke> keys = flipAndEsc;
    keys.insert(keys.end(), c.Answer.begin(), c.Answer.end());
    EXPECT_EQ(Run(keys), 0);
    ASSERT_EQ(Seen.size(), keys.size());
    ExpectSaveQuestion(Seen[3]);
    EXPECT_EQ(fs::exists(ControlFile()), c.Saved);
    if (c.Saved) {
      EXPECT_EQ(LineOf(ReadFileBytes(ControlFile()), "RA_To_Mailer_Import"),
                "RA_To_Mailer_Import         Yes");
    }
    EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
  }
}

TEST_F(ProgramTest, EscFromTheQuestionOpensTheBarWhereItWas) {
  // Toggles, down to Include Sysop, flipped; Down to Include Hidden; Esc;
  // Esc to the question; N.
  EXPECT_EQ(Run({Left, Down, Down, Down, Enter, Down, Esc, Esc, Esc, Typed('n')}), 0);
  ASSERT_EQ(Seen.size(), 10u);
  ExpectSaveQuestion(Seen[9]);
  ExpectSaveQuestion(Seen[7]);
  const ScreenGrid& back = Seen[8];
  EXPECT_FALSE(Shows(back, "Save changes?"));
  EXPECT_EQ(ReadCell(back, 39, 1).Attr, AttributeOf(15, 3)) << "the Toggles menu open";
  EXPECT_EQ(CharsAt(back, 41, 7, 26), "Include Hidden         YES");
  EXPECT_EQ(ReadCell(back, 41, 7).Attr, AttributeOf(15, 1)) << "on the item it was on";
  EXPECT_EQ(CharsAt(back, 41, 6, 26), "Include Sysop          YES");
  EXPECT_FALSE(fs::exists(ControlFile()));
}

TEST_F(ProgramTest, EscWithoutUnsavedEditsLeavesAtOnce) {
  WriteFileBytes(ControlFile(), "LocalBaud 2400\r\n");
  const std::string original = ReadFileBytes(ControlFile());
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
  };
  const std::vector<Case> cases = {
      {"nothing changed", {Esc}},
      {"a toggle flipped and flipped back", {Left, Enter, Enter, Esc}},
      {"the baud mask entered as it was", {Right, Down, Down, Down, Enter, Enter, Esc}},
      {"the address refused", {Right, Down, Down, Enter, Typed('x'), Enter, Esc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    EXPECT_EQ(Run(c.Keys), 0);
    ASSERT_EQ(Seen.size(), c.Keys.size());
    for (const ScreenGrid& screen : Seen) EXPECT_FALSE(Shows(screen, "Save changes?"));
    EXPECT_EQ(ReadFileBytes(ControlFile()), original);
    EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
  }
}

TEST_F(ProgramTest, EditsSavedWithoutExitAreNoLongerUnsaved) {
  // The baud mask the new user typed, Save Without Exit, then Esc in the
  // bar leaves at once; a further edit after the save is asked about.
  const std::vector<KeyStroke> edit = {Right, Down, Down, Down, Enter, Typed('3'), Typed('3'),
                                       Typed('6'), Typed('0'), Typed('0'), Enter};
  std::vector<KeyStroke> keys = edit;
  for (const KeyStroke key : {Left, Down, Enter, Esc}) keys.push_back(key);
  EXPECT_EQ(Run(keys), 0);
  ASSERT_EQ(Seen.size(), keys.size());
  EXPECT_EQ(LineOf(ReadFileBytes(ControlFile()), "LocalBaud"), "LocalBaud                   33600");
  EXPECT_FALSE(Shows(Seen.back(), "Save changes?"));

  Again();
  fs::remove(ControlFile());
  keys = edit;
  keys.push_back(Esc);
  keys.push_back(Typed('n'));
  EXPECT_EQ(Run(keys), 0);
  ExpectSaveQuestion(Seen.back());
  EXPECT_FALSE(fs::exists(ControlFile()));
}

TEST_F(ProgramTest, SaveWithoutExitSaysSavedUntilTheNextKey) {
  EXPECT_EQ(Run({Down, Enter, Down, Esc}), 0);
  ASSERT_EQ(Seen.size(), 4u);
  ExpectOnHelpRow(Seen[1], "Save current configuration settings and continue");
  ExpectOnHelpRow(Seen[2], "Saved");
  ExpectOnHelpRow(Seen[3], "Exit configuration without saving settings");
  EXPECT_TRUE(fs::exists(ControlFile()));
}

TEST_F(ProgramTest, AnAddressThatDoesNotParseIsKeptAndSaidSo) {
  struct Case {
    const char* Name;
    std::string Typed;
    std::string Notice;  // empty: the help line as usual
    std::string Saved;
  };
  const std::vector<Case> cases = {
      {"no number at all", "abc", "Not an address: kept 2:250/10", "2:250/10.0"},
      {"an empty net", "1:/5", "Not an address: kept 2:250/10", "2:250/10.0"},
      {"an address", "1:234/56.7", "", "1:234/56.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    WriteFileBytes(ControlFile(), "SystemAddress 2:250/10\r\n");
    std::vector<KeyStroke> keys = {Right, Down, Down, Enter};
    for (const KeyStroke key : TypedText(c.Typed)) keys.push_back(key);
    for (const KeyStroke key : {Enter, Down, Left, Enter}) keys.push_back(key);
    EXPECT_EQ(Run(keys), 0);
    ASSERT_EQ(Seen.size(), keys.size());
    const std::size_t after = 5 + c.Typed.size();
    ExpectOnHelpRow(Seen[after], c.Notice.empty() ? "Your systems mail network node number"
                                                  : c.Notice);
    // Until the next key only.
    ExpectOnHelpRow(Seen[after + 1], "The baud rate to 'hide' local logons as");
    EXPECT_EQ(LineOf(ReadFileBytes(ControlFile()), "SystemAddress"),
              "SystemAddress               " + c.Saved);
  }
}

TEST_F(ProgramTest, ProgramInfoShowsTheControlFilesHostPath) {
  const fs::path deep = Home / std::string(60, 'd') / "ctl";
  fs::create_directories(deep);
  struct Case {
    const char* Name;
    std::string HomeDir;
    std::string Shown;
  };
  const std::string deepFile = (deep / "VESPERA.CTL").string();
  const std::vector<Case> cases = {
      {"a short path", HomeDir(), ControlFile().string()},
      {"a long path keeps its end", deep.string() + "/",
       "..." + deepFile.substr(deepFile.size() - 46)},
  };
  ASSERT_LE(ControlFile().string().size(), 49u) << "the scratch directory's path is too long";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    EXPECT_EQ(Run({Down, Down, Down, Enter, Typed('x'), Esc}, c.HomeDir), 0);
    ASSERT_EQ(Seen.size(), 6u);
    const ScreenGrid& info = Seen[4];
    const auto centred = [&](int row, const std::string& text) {
      const int column = 14 + (64 - 14 - static_cast<int>(text.size()) + 1) / 2;
      EXPECT_EQ(CharsAt(info, column, row, static_cast<int>(text.size())), text) << "row " << row;
    };
    centred(9, "Control file:");
    centred(10, c.Shown);
    EXPECT_EQ(ReadCell(info, 14, 10).Char, 221) << "the frame stays whole";
    EXPECT_EQ(ReadCell(info, 64, 10).Char, 222) << "the frame stays whole";
  }
}

TEST_F(ProgramTest, ProgramInfoShowsItsBoxAndReturnsToTheFileList) {
  EXPECT_EQ(Run({Down, Down, Down, Enter, Typed('x'), Esc}), 0);
  ASSERT_EQ(Seen.size(), 6u);
  const ScreenGrid& info = Seen[4];
  const auto centred = [&](int row, const std::string& text) {
    const int column = 14 + (64 - 14 - static_cast<int>(text.size()) + 1) / 2;
    EXPECT_EQ(CharsAt(info, column, row, static_cast<int>(text.size())), text) << "row " << row;
  };
  centred(5, "Vespera v0.29 Program Information");
  centred(7, "Released: Friday, 19th April 1996");
  centred(13, "Compiled on Sunday, 21st April 1996");
  centred(18, "Press Any Key to Continue");
  EXPECT_EQ(CharsAt(info, 15, 6, 49), RunOfChar(196, 49));
  EXPECT_EQ(ReadCell(info, 15, 6).Attr, AttributeOf(9, 0));
  EXPECT_EQ(ReadCell(info, 14, 4).Char, 219);
  EXPECT_EQ(ReadCell(info, 64, 19).Char, 219);
  // Back in the File list on Program Info, the box gone.
  const ScreenGrid& after = Seen[5];
  EXPECT_EQ(CharsAt(after, 3, 6, 12), "Program Info");
  EXPECT_EQ(ReadCell(after, 3, 6).Attr, AttributeOf(15, 1));
  EXPECT_EQ(ReadCell(after, 40, 13).Char, ' ');
  EXPECT_FALSE(fs::exists(ControlFile()));
}

TEST_F(ProgramTest, ChangesMadeInTheMenusAreWhatIsSaved) {
  const std::vector<KeyStroke> keys = {
      // Toggles: flip RA to Mailer Import, then Mask Local Logins.
      Right, Right, Right, Right, Enter, Up, Up, Enter,
      // Colours: Title one colour on, from Yellow to White.
      Left, Left, Enter, Down, Enter,
      // File: Save & Exit.
      Left, Left, Enter};
  EXPECT_EQ(Run(keys), 0);
  const std::string written = ReadFileBytes(ControlFile());
  EXPECT_EQ(LineOf(written, "RA_To_Mailer_Import"), "RA_To_Mailer_Import         Yes");
  EXPECT_EQ(LineOf(written, "MaskLocal"), "MaskLocal                   No");
  EXPECT_EQ(LineOf(written, "Main.Title"), "Main.Title                  White");
  // The Toggles list came back on the item just flipped, showing its value.
  const ScreenGrid& toggles = Seen[5];
  EXPECT_EQ(CharsAt(toggles, 41, 3, 26), "RA to Mailer Import    YES");
  EXPECT_EQ(ReadCell(toggles, 41, 3).Attr, AttributeOf(15, 1));
}

TEST_F(ProgramTest, AFailedSaveIsReportedInItsBoxAndEveryEditIsKept) {
  const fs::path missing = Home / "not" / "there";
  const std::string homeDir = missing.string() + "/";
  // Toggles: RA to Mailer Import flipped; File (Right wraps round): Save &
  // Exit, which fails; a key for the box; the directory made meanwhile in
  // another terminal; Save & Exit again.
  const std::vector<KeyStroke> keys = {Left, Enter, Right, Enter, Typed(' '), Enter};
  EXPECT_EQ(Run(keys, homeDir, [&](std::size_t n) {
              if (n == 5) fs::create_directories(missing);
            }),
            0);
  EXPECT_FALSE(Utility.Failure.has_value());
  ASSERT_EQ(Seen.size(), 6u);
  // The box names the error and the file that could not be written, on a
  // row of its own.
  const ScreenGrid& box = Seen[4];
  EXPECT_NE(RowText(box, 6).find("Runtime Error     :"), std::string::npos) << RowText(box, 6);
  EXPECT_NE(RowText(box, 7).find("Error Description : Path Not Found"), std::string::npos)
      << RowText(box, 7);
  const std::string fileRow = RowText(box, 8);
  EXPECT_NE(fileRow.find("File : "), std::string::npos) << fileRow;
  EXPECT_NE(fileRow.find((Home / "not").string()), std::string::npos) << fileRow;
  EXPECT_EQ(CharsAt(box, 35, 9, 11), "Press A Key");
  // Then the File list again on Save & Exit, the box gone, the title
  // screen behind it.
  const ScreenGrid& back = Seen[5];
  EXPECT_EQ(ReadCell(back, 1, 1).Attr, AttributeOf(15, 3));
  EXPECT_EQ(CharsAt(back, 3, 3, 11), "Save & Exit");
  EXPECT_EQ(ReadCell(back, 3, 3).Attr, AttributeOf(15, 1));
  EXPECT_FALSE(Shows(back, "Press A Key"));
  EXPECT_FALSE(Shows(back, "Runtime Error"));
  EXPECT_EQ(CharsAt(back, 23, 15, 36), "Vespera; Configuration Utility v0.29");
  // The second save wrote the edit made before the first.
  const std::string written = ReadFileBytes(missing / "VESPERA.CTL");
  EXPECT_EQ(LineOf(written, "RA_To_Mailer_Import"), "RA_To_Mailer_Import         Yes");
  EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
}

TEST_F(ProgramTest, AFailedSaveLeavesNothingAndTheSysopCanStillLeave) {
  const fs::path missing = Home / "not" / "there";
  const std::string homeDir = missing.string() + "/";
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
    std::size_t BoxScreen;  // the screen with the run-time box
  };
  const std::vector<Case> cases = {
      {"Save Without Exit, then Exit Without Save",
       {Left, Enter, Right, Down, Enter, Typed(' '), Down, Enter}, 5},
      {"Y to the question, then N to it",
       {Left, Enter, Esc, Typed('y'), Typed(' '), Esc, Typed('n')}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    EXPECT_EQ(Run(c.Keys, homeDir), 0);
    EXPECT_FALSE(Utility.Failure.has_value());
    ASSERT_EQ(Seen.size(), c.Keys.size());
    EXPECT_NE(RowText(Seen[c.BoxScreen], 7).find("Error Description : Path Not Found"),
              std::string::npos);
    // Back in the menus, and no word of a save that did not happen.
    const ScreenGrid& back = Seen[c.BoxScreen + 1];
    EXPECT_FALSE(Shows(back, "Press A Key"));
    EXPECT_FALSE(Shows(back, "Saved"));
    EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
    EXPECT_FALSE(fs::exists(Home / "not"));
  }
}

TEST_F(ProgramTest, AnEndedKeyboardEndsTheRunAsAFailure) {
  EXPECT_EQ(Run({Right}), 255);
  ASSERT_TRUE(Utility.Failure.has_value());
  EXPECT_EQ(Utility.Failure->Code, 100);
  EXPECT_FALSE(fs::exists(ControlFile()));
}

TEST_F(ProgramTest, ALongPathValueKeepsItsFileNameThroughASave) {
  // A line of 230 characters: longer than the screen, within the 255 that
  // every line is read to.
  const std::string longPath = "C:\\" + std::string(200, 'D') + "\\TXT\\CALLERS.ASC";
  const std::string original =
      "ASC_Vespera " + longPath + "\r\n" + "SystemAddress 2:280/1.5\r\n" + "LocalBaud 14400\r\n";
  ASSERT_GT(original.find("\r\n"), 200u);
  ASSERT_LT(original.find("\r\n"), 255u);
  WriteFileBytes(ControlFile(), original);
  EXPECT_EQ(Run({Enter}), 0);
  const std::string written = ReadFileBytes(ControlFile());
  EXPECT_EQ(LineOf(written, "ASC_Vespera"), "ASC_Vespera                 CALLERS.ASC");
  EXPECT_EQ(LineOf(written, "SystemAddress"), "SystemAddress               2:280/1.5");
  EXPECT_EQ(LineOf(written, "LocalBaud"), "LocalBaud                   14400");
  // Read back, the saved file gives the same settings again.
  Settings again;
  SetDefaults(again);
  ReadControlFile(again, HomeDir() + "VESPERA.CTL");
  EXPECT_EQ(NamesOf(again, BulletinKind::Callers).Name[0], "CALLERS.ASC");
  EXPECT_EQ(ControlFileText(again), written);
}

TEST_F(ProgramTest, AHomeDirectoryOfAnyLengthIsKeptWhole) {
  const fs::path deep = Home / std::string(120, 'a') / std::string(120, 'b') / "ctl";
  fs::create_directories(deep);
  ASSERT_GT(deep.string().size(), 255u);
  setenv("VESPERA", deep.c_str(), 1);
  const std::string homeDir = UtilityHomeDir();
  unsetenv("VESPERA");
  std::string upper = deep.string();
  for (char& ch : upper) ch = UpperChar(ch);
  EXPECT_EQ(homeDir, upper + "\\");
  EXPECT_EQ(Run({Enter}, homeDir), 0);
  EXPECT_TRUE(fs::exists(deep / "VESPERA.CTL"));
}

// Every screen the utility shows leaves row 25 blank (spaces in 7 on 0),
// so that it runs on a terminal of 24 rows: each menu's list, each item's
// editor with its boxes, pickers and lists, the refusals and notices on the
// help row, the question, the run-time box of a failed save, the farewell
// and the report that ends a run.
TEST_F(ProgramTest, NoScreenDrawsOnRow25) {
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
    std::string Reaches;  // a text that some screen of the run shows
    std::string HomeDir;  // empty: the test's own
  };
  const auto keys = [](std::initializer_list<std::vector<KeyStroke>> parts) {
    std::vector<KeyStroke> all;
    for (const std::vector<KeyStroke>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const auto times = [](int n, KeyStroke key) {
    std::vector<KeyStroke> repeated;
    for (int i = 0; i < n; ++i) repeated.push_back(key);
    return repeated;
  };
  const std::string missing = (Home / "missing").string() + "/";
  std::vector<Case> cases = {
      {"File list", {Esc}, "Save Without Exit", ""},
      {"Program Info", {Down, Down, Down, Enter, Typed('x'), Esc}, "Program Information", ""},
      {"Saved", {Down, Enter, Esc}, "Saved", ""},
      {"failed save", {Enter, Typed(' '), Down, Down, Enter}, "Press A Key", missing},
      {"question", {Left, Enter, Esc, Typed('n')}, "Save changes? (Y/N)", ""},
      {"BBS list", {Right, Enter, Down, Enter, Esc, Typed('n')}, "RemoteAccess v2.50", ""},
      {"mailer list", {Right, Down, Enter, Down, Enter, Esc, Typed('n')}, "InterMail", ""},
      {"address box and its refusal", {Right, Down, Down, Enter, Typed('x'), Enter, Esc},
       "Not an address: kept", ""},
      {"baud box and its refusal",
       {Right, Down, Down, Down, Enter, Typed('0'), Enter, Esc, Esc}, "Not a valid baud rate", ""},
      {"names box and its refusal",
       keys({times(3, Right), {Enter, Enter}, TypedText(".KS2"), {Enter, Esc, Esc, Esc}}),
       "Not a DOS file name", ""},
      {"farewell after a failure elsewhere", {Right}, "Runtime Error", ""},
  };
  // The colour pickers of the four shared colours and the colour lists
  // with the picker of their last field.
  for (int item = 1; item <= 4; ++item) {
    cases.push_back({"colour picker", keys({{Right, Right}, times(item - 1, Down),
                                             {Enter, Down, Enter, Esc, Typed('n')}}),
                     "LightMagenta", ""});
  }
  for (int item = 5; item <= 7; ++item) {
    cases.push_back({"colour list", keys({{Right, Right}, times(item - 1, Down),
                                           {Enter, Up, Enter, Up, Enter, Esc, Esc, Typed('n')}}),
                     "LightMagenta", ""});
  }
  for (int item = 1; item <= 5; ++item) {
    cases.push_back({"names box", keys({times(3, Right), times(item - 1, Down),
                                         {Enter, Down, Down, Enter}, TypedText("X.ASC"),
                                         {Enter, Esc, Esc, Typed('n')}}),
                     "AVATAR", ""});
  }
  cases.push_back({"Toggles list", {Left, Up, Enter, Esc, Typed('n')},
                   "Add Enter Prompt", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Again();
    fs::remove(ControlFile());
    // Every script ends the run with its last key, but the one that ends
    // it with a failure: it has no key for the bar it opens.
    const bool endsFailing = c.Reaches == "Runtime Error";
    EXPECT_EQ(Run(c.Keys, c.HomeDir), endsFailing ? 255 : 0);
    EXPECT_EQ(Utility.Failure.has_value(), endsFailing);
    Seen.push_back(Utility.Ui.Screen);
    bool reached = false;
    for (std::size_t n = 0; n < Seen.size(); ++n) {
      reached = reached || Shows(Seen[n], c.Reaches);
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(ReadCell(Seen[n], column, 25), (ScreenCell{' ', AttributeOf(7, 0)}))
            << "screen " << n << ", column " << column;
      }
    }
    EXPECT_TRUE(reached) << "never showed " << c.Reaches;
  }
}

// A name the generator would not write as it stands, typed into the
// callers bulletin's ASCII field and refused, then Save & Exit: the file
// the utility wrote before is written again byte for byte.
TEST_F(ProgramTest, ARefusedNameLeavesTheFileAsItWas) {
  const std::vector<KeyStroke> toTheField = {Right, Right, Right, Enter, Enter};
  const std::vector<KeyStroke> andSave = {Esc, Esc, Left, Left, Left, Enter};
  for (const std::string name : {"ABCDEFGHIJKL", "A.BCDEFG", "VESPERA.AN0S", ".KS2",
                                 "NoE\xea", ".", "ABC."}) {
    SCOPED_TRACE(name);
    Again();
    const std::string original = ControlFileText(Loaded());
    WriteFileBytes(ControlFile(), original);
    std::vector<KeyStroke> keys = toTheField;
    for (const KeyStroke key : TypedText(name)) keys.push_back(key);
    keys.push_back(Enter);
    for (const KeyStroke key : andSave) keys.push_back(key);
    EXPECT_EQ(Run(keys), 0);
    ASSERT_EQ(Seen.size(), keys.size());
    ExpectOnHelpRow(Seen[toTheField.size() + name.size() + 1],
                    "Not a DOS file name; 8 characters, a dot and 3 at most");
    EXPECT_EQ(ReadFileBytes(ControlFile()), original);
  }
}

// What the editors take, saved, then read and saved again without an edit:
// the second file is the first byte for byte.
TEST_F(ProgramTest, EveryValueTheEditorsTakeIsSavedAgainAsItWas) {
  const auto then = [](std::vector<KeyStroke> keys, const std::vector<KeyStroke>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  const auto times = [](int n, KeyStroke key) { return std::vector<KeyStroke>(n, key); };
  std::vector<std::pair<std::string, std::vector<KeyStroke>>> edits;
  for (const char* name : {"VESPERA.ASC", "callers.ans", "A", "A.B", "ABCDEFGH.ABC",
                           "12345678.123", "no", "OFF", "false", "NO.TXT", "OFF.ASC"}) {
    // The name of the inbound bulletin's ANSI file.
    edits.emplace_back(name, then(then({Right, Right, Right, Down, Enter, Down, Enter},
                                       TypedText(name)),
                                  {Enter, Esc, Left, Left, Left, Enter}));
  }
  for (const char* address : {"1:234/56.7", "2:250/10", "65535:65535/65535.65535", "10",
                              "3:100/200.0", "1:2/3@fidonet", "0:0/0", " 2:250/10 ", "4:5/6."}) {
    edits.emplace_back(address, then(then({Right, Down, Down, Enter}, TypedText(address)),
                                     {Enter, Left, Enter}));
  }
  for (const char* baud : {"1", "99999", "+300", "0300", "2400"}) {
    edits.emplace_back(baud, then(then({Right, Down, Down, Down, Enter}, TypedText(baud)),
                                  {Enter, Left, Enter}));
  }
  for (int down = 0; down < 15; ++down) {
    edits.emplace_back("colour " + std::to_string(down),
                       then(then({Right, Right, Down, Enter}, times(down, Down)),
                            {Enter, Left, Left, Enter}));
  }
  for (int down = 0; down < 5; ++down) {
    edits.emplace_back("mailer " + std::to_string(down),
                       then(then({Right, Down, Enter}, times(down, Down)), {Enter, Left, Enter}));
  }
  edits.emplace_back("BBS", std::vector<KeyStroke>{Right, Enter, Down, Enter, Left, Enter});
  for (int down = 0; down < 11; ++down) {
    edits.emplace_back("toggle " + std::to_string(down),
                       then(then({Left}, times(down, Down)), {Enter, Right, Enter}));
  }
  for (const auto& [name, keys] : edits) {
    SCOPED_TRACE(name);
    Again();
    fs::remove(ControlFile());
    EXPECT_EQ(Run(keys), 0);
    ASSERT_TRUE(fs::exists(ControlFile()));
    const std::string saved = ReadFileBytes(ControlFile());
    Again();
    EXPECT_EQ(Run({Enter}), 0);
    EXPECT_EQ(ReadFileBytes(ControlFile()), saved);
  }
}

TEST_F(ProgramTest, DoFileMenuGivesTheNextMenu) {
  StartUtility(Utility, HomeDir());
  EXPECT_EQ(DoFileMenu(FileExitWithoutSave, Utility), MenuBarEscaped);
  EXPECT_EQ(DoFileMenu(0, Utility), FileMenu);
  EXPECT_EQ(DoFileMenu(5, Utility), FileMenu);
  EXPECT_FALSE(fs::exists(ControlFile()));
  EXPECT_EQ(DoFileMenu(FileSaveWithoutExit, Utility), FileMenu);
  EXPECT_TRUE(fs::exists(ControlFile()));
  EXPECT_EQ(DoFileMenu(FileSaveAndExit, Utility), MenuBarEscaped);
}

}  // namespace
