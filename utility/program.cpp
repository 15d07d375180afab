#include "utility/program.h"

#include <exception>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/host/control_dir.h"
#include "common/run_error.h"
#include "common/screen_text.h"
#include "common/version.h"
#include "utility/detection.h"
#include "utility/error_box.h"
#include "utility/main_loop.h"
#include "utility/screen_slots.h"
#include "utility/title_screen.h"

namespace {

void ClearToBlack(ScreenGrid& screen) {
  screen.Cells.fill(ScreenCell{' ', AttributeOf(7, 0)});
}

}  // namespace

std::string UtilityHomeDir() {
  // Kept whole, of any length, so that the control file is never looked for
  // (or saved) anywhere else.
  return ControlDirectory();
}

void LoadSettings(Settings& settings, const std::string& controlFilePath) {
  SetDefaults(settings);
  DetectSoftware(settings);
  ReadControlFile(settings, controlFilePath);
  for (BulletinKind kind : AllBulletinKinds) FillEmptyNamesWithNo(NamesOf(settings, kind));
}

void StartUtility(UtilityRun& run, const std::string& homeDir) {
  VideoSetup(run.Ui.Screen);
  ClearScreenSlots(run.Ui.Slots);
  ClearMenuTable(run.Menus, run.Ui.Screen);
  run.HomeDir = homeDir;
  run.ControlFilePath = ControlFileIn(homeDir);
  LoadSettings(run.Config, run.ControlFilePath);
  for (int slot : {1, 2, 10}) ReserveScreenSlot(run.Ui.Slots, slot);
  ShowTitleScreen(run.Ui);
  BuildMenus(run.Menus, run.Config);
  run.SavedText = ControlFileText(run.Config);
  run.CurrentMenu = FileMenu;
  run.CurrentItem = 1;
}

void EndUtility(UtilityRun& run) {
  FreeAllMenus(run.Menus);
  for (int slot : {1, 2, 10}) FreeScreenSlot(run.Ui.Slots, slot);
  ShowExitText(run.Ui.Screen);
}

void ShowExitText(ScreenGrid& screen) {
  ClearToBlack(screen);
  WriteHighlightedAt(screen, 1, 2, "Thank you for using Vespera " + ProgramVersionText());
  WriteHighlightedAt(screen, 35, 2, "Program Configuration Utility");
  PlaceCursor(screen, 1, 4);
  SetCursorVisible(screen, true);
}

int RunUtility(UtilityRun& run, const std::string& homeDir) {
  try {
    StartUtility(run, homeDir);
    RunMainLoop(run);
    EndUtility(run);
    return 0;
  } catch (...) {
    run.Failure = RunErrorOf(std::current_exception());
  }
  try {
    RunTimeErrorReport(run.Ui, *run.Failure);
  } catch (...) {
    // Not even the report could be made (no memory left for its texts):
    // the program still ends with its failure code and gives the terminal
    // back, which an escaping exception would not.
  }
  return RunErrorExitCode;
}
