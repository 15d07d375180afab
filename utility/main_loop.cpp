/*
 * Runs the bar once each round and turns the chosen menu and item into an action. CurrentMenu and
 * CurrentItem carry the state: the bar writes both, and the action's result becomes the menu to
 * open next, so an action ends the loop by returning MenuBarEscaped. SavedText is the control file
 * text that edits are measured against, and a successful save renews it.
 */
#include "utility/main_loop.h"

#include "common/control_writer.h"
#include "common/run_error.h"
#include "utility/colour_editors.h"
#include "utility/error_box.h"
#include "utility/name_editors.h"
#include "utility/program_info.h"
#include "utility/save_question.h"
#include "utility/screen_slots.h"
#include "utility/system_editors.h"
#include "utility/toggle_editors.h"

// Compares whole file texts, so a setting changed and then changed back counts as no edit.
bool HasUnsavedEdits(const UtilityRun& run) {
  return ControlFileText(run.Config) != run.SavedText;
}

bool SaveSettings(UtilityRun& run) {
  try {
    WriteControlFile(run.Config, run.ControlFilePath);
  } catch (const RunError& failure) {
    ShowRunTimeErrorBox(run.Ui, failure);
    // Puts the base screen of slot 1 back, which takes the error box away.
    RestoreScreen(run.Ui.Slots, run.Ui.Screen, 1);
    return false;
  }
  // Reached only after the write succeeded; set any earlier, a failed save would look like no
  // unsaved edits.
  run.SavedText = ControlFileText(run.Config);
  return true;
}

std::uint8_t DoFileMenu(std::uint8_t item, UtilityRun& run) {
  switch (item) {
    case FileSaveAndExit:
      return SaveSettings(run) ? MenuBarEscaped : FileMenu;
    case FileSaveWithoutExit:
      if (SaveSettings(run)) run.Ui.Notice = SavedNotice;
      return FileMenu;
    case FileExitWithoutSave:
      return MenuBarEscaped;
    case FileProgramInfo:
      ShowProgramInfo(run.Ui, run.ControlFilePath);
      return FileMenu;
    default:
      return FileMenu;
  }
}

namespace {

// Esc in the bar: the loop ends (CurrentMenu stays 27) unless there are
// edits that the sysop wants saved first and the save fails, or he goes
// back; the bar then opens where it was.
void LeaveFromTheBar(UtilityRun& run, const MenuBarPlace& escapedAt) {
  if (!HasUnsavedEdits(run)) return;
  const SaveAnswer answer = AskSaveChanges(run.Ui);
  if (answer == SaveAnswer::Discard) return;
  if (answer == SaveAnswer::Save && SaveSettings(run)) return;
  // CurrentMenu is 27 here and would end the loop; putting the old menu number back keeps it
  // running and reopens the bar on the same item.
  run.CurrentMenu = escapedAt.Menu;
  run.CurrentItem = escapedAt.Item;
}

}  // namespace

void RunMainLoop(UtilityRun& run) {
  while (run.CurrentMenu != MenuBarEscaped) {
    MenuBarPlace escapedAt;
    RunMenuBar(run.Ui, run.Menus, run.CurrentMenu, run.CurrentItem, &escapedAt);
    switch (run.CurrentMenu) {
      case FileMenu:
        run.CurrentMenu = DoFileMenu(run.CurrentItem, run);
        break;
      case SystemMenu:
        run.CurrentMenu = DoSystemMenu(run.CurrentItem, run.Ui, run.Config);
        break;
      case ColoursMenu:
        run.CurrentMenu = DoColoursMenu(run.CurrentItem, run.Ui, run.Config);
        break;
      case FilenamesMenu:
        run.CurrentMenu = DoFilenamesMenu(run.CurrentItem, run.Ui, run.Config);
        break;
      case TogglesMenu:
        run.CurrentMenu = DoTogglesMenu(run.CurrentItem, run.Config, run.Menus);
        break;
      default:
        LeaveFromTheBar(run, escapedAt);
        break;
    }
  }
}
