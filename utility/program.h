#pragma once
// The configuration utility, vescfg: it prepares the screen and the
// settings, loads VESPERA.CTL, draws the title screen, builds the five
// menus of the bar (File, System, Colours, Filenames, Toggles) and turns
// menu choices into actions until the user leaves, with or without writing
// the control file. The settings live in one record for the whole run;
// every editor changes it in place, and only the File menu writes it back.
// The run's record is in utility/utility_run.h, the menus in
// utility/menu_texts.h, the loop and the saving in utility/main_loop.h, the
// information box in utility/program_info.h, the run on the terminal in
// utility/terminal_run.h.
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

#include <string>

#include "common/screen_grid.h"
#include "common/settings.h"
#include "utility/utility_run.h"

// The directory of VESPERA.CTL (common/host/control_dir.h: VESPERA when it
// is set, else the program's own directory in its build tree or the
// configured directory of an installed program), with its separator.
std::string UtilityHomeDir();

// The settings as the utility starts with them: the defaults, the detected
// software, then the control file at path (a missing or unreadable file
// leaves the values before it); every empty bulletin name becomes "No".
void LoadSettings(Settings& settings, const std::string& controlFilePath);

// Steps 1 to 11 of the start: the screen, the save slots and the menu
// table emptied, the settings loaded from homeDir + "VESPERA.CTL", slots 1,
// 2 and 10 reserved, the title screen drawn (and kept in slot 1), the menus
// built, the bar set to open the File menu at its first item, and the
// settings as loaded taken for the saved ones.
void StartUtility(UtilityRun& run, const std::string& homeDir);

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
