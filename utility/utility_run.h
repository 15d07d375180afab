#pragma once
// The record of one run of the configuration utility: its screen and
// keyboard, its menus, the settings it edits, where the control file is,
// what was last read or saved, where the bar opens and the failure that
// ended the run. The start, the main loop and the end (utility/program.h,
// utility/main_loop.h) all work on it.
#include <cstdint>
#include <optional>
#include <string>

#include "common/run_error.h"
#include "common/settings.h"
#include "utility/menu_bar.h"
#include "utility/menu_texts.h"
#include "utility/text_ui.h"

// Everything one run of the utility works on. The screen in Ui is the one
// the terminal shows; its keyboard is the run's key source.
struct UtilityRun {
  TextUi Ui;
  MenuTable Menus;
  Settings Config;
  std::string HomeDir;          // where VESPERA.CTL is, ending in a separator
  std::string ControlFilePath;  // ControlFileIn(HomeDir), read and written
  // ControlFileText of the settings as they were last read or saved: the
  // settings have unsaved edits while theirs differs.
  std::string SavedText;
  std::uint8_t CurrentMenu = FileMenu;
  std::uint8_t CurrentItem = 1;
  std::optional<RunError> Failure;  // the run-time failure that ended the run
};
