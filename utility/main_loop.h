#pragma once
// vescfg's main loop: the bar run again and again, each menu choice turned
// into its action (the File menu here, the other menus' editors in their
// own units), until the File menu or Esc in the bar ends it; and the saving
// of the control file that the File menu and the question before leaving
// with unsaved edits ask for.
#include <cstdint>
#include <string_view>

#include "utility/utility_run.h"

// What the help row shows after Save Without Exit has written the file.
constexpr std::string_view SavedNotice = "Saved";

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

// Runs the bar until the File menu or Esc in the bar ends it. Esc leaves at
// once while there are no unsaved edits; with some it asks "Save changes?
// (Y/N)": Y saves and leaves (after a failed save the bar opens again where
// it was), N leaves without saving, Esc opens the bar again where it was.
void RunMainLoop(UtilityRun& run);
