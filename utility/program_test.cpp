#include "utility/program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/host/terminal_caps.h"
#include "common/host/terminal_steps.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/screen_cells.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal_ends.h"
#include "utility/scripted_keys.h"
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
  int Run(std::vector<KeyStroke> keys, const std::string& homeDir = std::string()) {
    Utility.Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Utility.Ui.Screen);
      return next();
    };
    return RunUtility(Utility, homeDir.empty() ? HomeDir() : homeDir);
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
       {std::vector<KeyStroke>{Down, Down, Enter}, std::vector<KeyStroke>{Right, Right, Enter, Down, Enter, Esc},
        std::vector<KeyStroke>{Right, Right, Right, Right, Enter, Esc}}) {
    WriteFileBytes(ControlFile(), original);
    Utility = UtilityRun{};
    Seen.clear();
    EXPECT_EQ(Run(keys), 0);
    EXPECT_EQ(ReadFileBytes(ControlFile()), original);
    EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 27), "Thank you for using Vespera");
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

TEST_F(ProgramTest, AFailedSaveIsReportedInItsBoxAndEndsWith255) {
  const std::string missing = (Home / "not" / "there").string() + "/";
  EXPECT_EQ(Run({Enter, Typed(' ')}, missing), 255);
  ASSERT_TRUE(Utility.Failure.has_value());
  EXPECT_NE(Utility.Failure->Code, 0);
  ASSERT_EQ(Seen.size(), 2u);
  // The box names the file that could not be written, on a row of its own.
  EXPECT_EQ(CharsAt(Seen[1], 35, 9, 11), "Press A Key");
  const std::string line = "Error Description : " + ErrorText(Utility.Failure->Code);
  const std::string file = RunErrorFileLine(*Utility.Failure);
  EXPECT_NE(file.find((Home / "not").string()), std::string::npos) << file;
  const int h = std::min(std::max(static_cast<int>(std::max(line.size(), file.size())) / 2, 18), 37);
  EXPECT_EQ(CharsAt(Seen[1], 40 - h, 7, static_cast<int>(line.size())), line);
  EXPECT_EQ(CharsAt(Seen[1], 40 - h, 8, 7), "File : ");
  // No farewell after a failure: the screen is cleared.
  EXPECT_EQ(CharsAt(Utility.Ui.Screen, 1, 2, 80), std::string(80, ' '));
  EXPECT_FALSE(fs::exists(Home / "not"));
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

// --- The terminal ----------------------------------------------------------------

TEST(PlainScreenBytes, TheFarewellAsPlainTextAtItsPlaces) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid screen;
  VideoSetup(screen);
  screen.Cells.fill(ScreenCell{'#', 0x1F});
  ShowExitText(screen);
  const std::string expected = caps.Reset + caps.Clear + caps.CursorTo[80] +
                               "Thank you for using Vespera v0.29 Program Configuration Utility" +
                               caps.CursorTo[240] + caps.ShowCursor;
  EXPECT_EQ(PlainScreenBytes(caps, screen), expected);
}

TEST(PlainScreenBytes, RowsStartAtTheirFirstCharacterInUtf8) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid screen;
  VideoSetup(screen);
  screen.Cells.fill(ScreenCell{' ', 0x07});
  WriteAt(screen, 5, 3, 0x4E, "a\xC4" "b  ");
  SetCursorVisible(screen, false);
  PlaceCursor(screen, 80, 25);
  EXPECT_EQ(PlainScreenBytes(caps, screen), caps.Reset + caps.Clear + caps.CursorTo[164] +
                                                "a\xE2\x94\x80" "b" + caps.CursorTo[1999] +
                                                caps.HideCursor);
}

TEST(RunUtilityOnTerminal, WithoutATerminalSaysSoAndEndsWith2) {
  std::ostringstream errors;
  EXPECT_EQ(RunUtilityOnTerminal(-1, -1, errors), 2);
  EXPECT_NE(errors.str().find("needs a terminal"), std::string::npos) << errors.str();
  EXPECT_EQ(errors.str().back(), '\n');
}

// In the child of the next test: how many marks are still to pass before
// SIGTSTP is raised, and where the hook tells that it has raised it.
volatile std::sig_atomic_t MarksToGo = 0;
int RaisedFd = -1;

void SuspendAtTheChosenMark() {
  if (MarksToGo <= 0) return;
  MarksToGo = MarksToGo - 1;
  if (MarksToGo != 0) return;
  const ssize_t ignored = ::write(RaisedFd, "!", 1);
  (void)ignored;
  ::raise(SIGTSTP);
}

// Whether, after the bytes, the terminal is in its alternate screen, and
// whether its cursor is shown.
struct ShownState {
  bool Alternate = false;
  bool CursorShown = true;
};

ShownState ShownAfter(const std::string& out, const TerminalCaps& caps) {
  ShownState state;
  for (std::size_t at = 0; at < out.size(); ++at) {
    const auto starts = [&](const std::string& s) {
      return !s.empty() && out.compare(at, s.size(), s) == 0;
    };
    if (starts(caps.EnterAlternate)) state.Alternate = true;
    if (starts(caps.LeaveAlternate)) state.Alternate = false;
    if (starts(caps.HideCursor)) state.CursorShown = false;
    if (starts(caps.ShowCursor)) state.CursorShown = true;
  }
  return state;
}

// A suspend (SIGTSTP) at each step in turn of the start and the end of a
// run (Esc in the bar): the program is either not stopped at all, or
// stopped with the terminal wholly given back (its own screen, the cursor
// shown, its mode), never with half of it.
TEST(RunUtilityOnTerminal, ASuspendAtAnyStepFindsTheTerminalHeldOrWhollyGivenBack) {
  ScopedVariable term("TERM", "xterm-256color");
  ScopedVariable colours("COLORTERM", std::nullopt);
  TempTree home("vescfg_suspend");
  ScopedVariable vespera("VESPERA", home.Root.string());
  const std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment();
  ASSERT_TRUE(caps.has_value());
  int stops = 0;
  int mark = 1;
  for (;; ++mark) {
    SCOPED_TRACE("SIGTSTP at mark " + std::to_string(mark));
    ASSERT_LE(mark, 64) << "the marks never run out";
    PseudoTerminal pty;
    ASSERT_GE(pty.Slave, 0);
    pty.Resize(80, 25);
    const struct termios before = pty.Mode();
    Pipe raised;
    RaisedFd = raised.Write;
    const pid_t child = ::fork();
    if (child == 0) {
      // A group of its own, so that a stop is not discarded as one of an
      // orphaned group would be.
      ::setpgid(0, 0);
      MarksToGo = mark;
      SetTerminalStepHook(SuspendAtTheChosenMark);
      std::ostringstream errors;
      ::_exit(RunUtilityOnTerminal(pty.Slave, pty.Slave, errors));
    }
    std::string out;
    bool escSent = false;
    int status = 0;
    for (int round = 0; round < 1000; ++round) {
      for (KeyByte b = ReadKeyByte(pty.Master, 5); b.Status == KeyByteStatus::Byte;
           b = ReadKeyByte(pty.Master, 5)) {
        out.push_back(static_cast<char>(b.Value));
      }
      const pid_t waited = ::waitpid(child, &status, WNOHANG | WUNTRACED);
      if (waited == child && WIFSTOPPED(status)) {
        ++stops;
        const ShownState shown = ShownAfter(out + pty.Output(), *caps);
        EXPECT_FALSE(shown.Alternate) << "stopped in the alternate screen";
        EXPECT_TRUE(shown.CursorShown) << "stopped with the cursor hidden";
        EXPECT_TRUE(SameMode(pty.Mode(), before)) << "stopped with the terminal raw";
        ::kill(child, SIGCONT);
        continue;
      }
      if (waited == child) break;
      // Once the menus are up (the help line is there; its capital has a
      // colour of its own), Esc in the bar ends the run.
      if (!escSent && out.find("ave current configuration settings and exit") !=
                          std::string::npos) {
        ASSERT_EQ(::write(pty.Master, "\x1b", 1), 1);
        escSent = true;
      }
    }
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the run did not end; output:\n" << out;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed or was killed, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const ShownState after = ShownAfter(out + pty.Output(), *caps);
    EXPECT_FALSE(after.Alternate);
    EXPECT_TRUE(after.CursorShown);
    EXPECT_TRUE(SameMode(pty.Mode(), before));
    raised.CloseWrite();
    if (raised.ReadAll() != "!") break;
  }
  EXPECT_GE(mark, 4) << "marks passed while the terminal is taken and given back";
  EXPECT_GE(stops, 1) << "once the terminal is given back, a suspend stops the program";
}

TEST(EndProgramOnSignals, ASignalEndsTheProgramWith128AndItsNumber) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          EndProgramOnSignals();
          std::raise(signal);
          std::_Exit(0);
        },
        testing::ExitedWithCode(128 + signal), "")
        << "signal " << signal;
  }
}

TEST(EndProgramOnSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        EndProgramOnSignals();
        std::raise(SIGHUP);
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
