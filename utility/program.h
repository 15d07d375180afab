#pragma once
// The configuration utility, vescfg: it prepares the screen and the
// settings, loads VESPERA.CTL, draws the title screen, builds the five
// menus of the bar (File, System, Colours, Filenames, Toggles) and turns
// menu choices into actions until the user leaves, with or without writing
// the control file. The settings live in one record for the whole run;
// every editor changes it in place, and only the File menu writes it back.
//
// The settings come from the defaults, then from the guess of the
// installed software, then from the control file, which wins wherever it
// has a key. An empty bulletin file name is shown and edited as "No".
//
// Edits are never dropped without a question: Esc in the bar with
// settings that differ from what was last read or saved asks whether to
// save them first (utility/save_question.h). A save that fails is shown in
// the run-time box and the run goes on with every edit kept, so that the
// sysop can remove the cause and save again.
//
// Exit codes: 0 after a normal end (with or without saving), 255 after a
// run-time failure other than a failed save (reported in a box, see
// utility/error_box.h), 128 + the signal's number after SIGINT, SIGTERM or
// SIGHUP (nothing is saved), and NoTerminalExitCode when there is no
// terminal of at least 80 x 24 to run on (no screen draws on row 25).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/host/terminal_caps.h"
#include "common/run_error.h"
#include "common/screen_grid.h"
#include "common/settings.h"
#include "common/text.h"
#include "utility/menu_bar.h"
#include "utility/text_ui.h"

constexpr std::string_view ControlFileName = "VESPERA.CTL";

// The exit code when there is no terminal fit for the full screen.
constexpr int NoTerminalExitCode = 2;

// What the help row shows after Save Without Exit has written the file.
constexpr std::string_view SavedNotice = "Saved";

// The menus of the bar, by their numbers in the menu table.
constexpr std::uint8_t FileMenu = 1;
constexpr std::uint8_t SystemMenu = 2;
constexpr std::uint8_t ColoursMenu = 3;
constexpr std::uint8_t FilenamesMenu = 4;
constexpr std::uint8_t TogglesMenu = 5;
constexpr int UtilityMenuCount = 5;

// The items of the File menu.
constexpr std::uint8_t FileSaveAndExit = 1;
constexpr std::uint8_t FileSaveWithoutExit = 2;
constexpr std::uint8_t FileExitWithoutSave = 3;
constexpr std::uint8_t FileProgramInfo = 4;

// The dates the Program Information box shows.
constexpr std::string_view ReleaseDateText = "Friday, 19th April 1996";
constexpr std::string_view BuildDateText = "Compiled on Sunday, 21st April 1996";

// Everything one run of the utility works on. The screen in Ui is the one
// the terminal shows; its keyboard is the run's key source.
struct UtilityRun {
  TextUi Ui;
  MenuTable Menus;
  Settings Config;
  std::string HomeDir;          // where VESPERA.CTL is, ending in a separator
  std::string ControlFilePath;  // HomeDir + "VESPERA.CTL", read and written
  // ControlFileText of the settings as they were last read or saved: the
  // settings have unsaved edits while theirs differs.
  std::string SavedText;
  std::uint8_t CurrentMenu = FileMenu;
  std::uint8_t CurrentItem = 1;
  std::optional<RunError> Failure;  // the run-time failure that ended the run
};

// The directory of VESPERA.CTL (common/host/control_dir.h: VESPERA when it
// is set, else the program's own directory in its build tree or the
// configured directory of an installed program), with its separator.
std::string UtilityHomeDir();

// "v0.29".
CountedString UtilityVersionText();

// The settings as the utility starts with them: the defaults, the detected
// software, then the control file at path (a missing or unreadable file
// leaves the values before it); every empty bulletin name becomes "No".
void LoadSettings(Settings& settings, const std::string& controlFilePath);

// Fills menu slots 1 to 5 with the File, System, Colours, Filenames and
// Toggles menus: titles on row 1 at columns 1, 8, 17, 27 and 39, each list
// opening below its title, with the item texts and help lines of the menu
// tree. A Toggles item shows its label and the setting's YES or NO; the
// states of the Toggles items 7 to 9 and of the System item Local Baud
// Mask follow the settings (UpdateToggleStates). A slot that could not be
// filled raises RunError 203 (heap overflow), so that the bar never runs
// without all its menus.
void BuildMenus(MenuTable& menus, const Settings& settings);

// Steps 1 to 11 of the start: the screen, the save slots and the menu
// table emptied, the settings loaded from homeDir + "VESPERA.CTL", slots 1,
// 2 and 10 reserved, the title screen drawn (and kept in slot 1), the menus
// built, the bar set to open the File menu at its first item, and the
// settings as loaded taken for the saved ones.
void StartUtility(UtilityRun& run, const std::string& homeDir);

// Whether the settings differ from what was last read or saved.
bool HasUnsavedEdits(const UtilityRun& run);

// Writes the control file; true when it was written, and the settings are
// then the saved ones. A save that fails (RunError) is shown in the
// run-time box, with the host path and the system's words for it, until a
// key; then slot 1 is restored and the result is false, the settings and
// the file as they were.
bool SaveSettings(UtilityRun& run);

// Carries out item 1 to 4 of the File menu: Save & Exit writes the control
// file and gives MenuBarEscaped (27), which ends the loop, or FileMenu when
// the save failed; Save Without Exit writes it and gives FileMenu, so the
// File list opens again on the same item, with "Saved" on the help row
// until the next key when the save worked; Exit Without Save gives 27
// without writing; Program Info shows its box and gives FileMenu. Any
// other item gives FileMenu.
std::uint8_t DoFileMenu(std::uint8_t item, UtilityRun& run);

// The Program Information box from column 14, row 4 to column 64, row 19:
// the title "Vespera v0.29 Program Information" on row 5, a rule on row 6,
// the release date on row 7, "Control file:" on row 9 and the host path of
// the control file (ControlFileHostPath) on row 10, the build date on row
// 13 and "Press Any Key to Continue" on row 18, all centred. A path longer
// than the box's 49 columns keeps its end, after "...". Waits for a key,
// then restores the base screen of slot 1.
void ShowProgramInfo(TextUi& ui, const std::string& controlFilePath);

// The host file that the control file's DOS path names now (ResolveDosPath);
// the DOS path itself when it names none (a drive without a host
// directory).
std::string ControlFileHostPath(const std::string& controlFilePath);

// Runs the bar until the File menu or Esc in the bar ends it. Esc leaves at
// once while there are no unsaved edits; with some it asks "Save changes?
// (Y/N)": Y saves and leaves (after a failed save the bar opens again where
// it was), N leaves without saving, Esc opens the bar again where it was.
void RunMainLoop(UtilityRun& run);

// The end after the loop: the menus and the save slots released, then the
// farewell drawn (ShowExitText).
void EndUtility(UtilityRun& run);

// Clears the screen in 7 on 0; on row 2 "Thank you for using Vespera v0.29"
// from column 1 and "Program Configuration Utility" from column 35; the
// cursor visible on column 1, row 4.
void ShowExitText(ScreenGrid& screen);

// The whole run on the screen and keyboard of run.Ui, with VESPERA.CTL in
// homeDir: start, loop, end. The exit code: 0 after a normal end; after a
// run-time failure the report in its box (which waits for a key), the
// failure kept in run.Failure, and 255.
int RunUtility(UtilityRun& run, const std::string& homeDir);

// The screen as plain text for the terminal's own screen: attributes off,
// the terminal cleared, every row's text (without trailing blanks, its
// characters in UTF-8) written at its place, then the cursor put where the
// screen has it. Used for the farewell, which stays on view after the
// program has ended.
std::string PlainScreenBytes(const TerminalCaps& caps, const ScreenGrid& screen);

// From now on SIGINT, SIGTERM and SIGHUP end the program with exit code 128
// + the signal's number, without saving. A signal the program was started
// to ignore stays ignored. The terminal holders made afterwards give the
// terminal back first.
void EndProgramOnSignals();

// The program on the terminal: keys from inFd, the screen on outFd. Without
// a terminal of at least 80 x 24 on both, a message on errors and
// NoTerminalExitCode. Otherwise the run in the terminal's alternate screen
// with the keyboard in raw mode, both given back on every way out; after a
// normal end the farewell on the terminal's own screen; after a run-time
// failure the report's two lines also on errors, so that they stay on view.
int RunUtilityOnTerminal(int inFd, int outFd, std::ostream& errors);
