#include "utility/program.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>

#include "common/control_reader.h"
#include "common/control_writer.h"
#include "common/cp437.h"
#include "common/host/dos_path.h"
#include "common/host/keys.h"
#include "common/host/control_dir.h"
#include "common/host/terminal.h"
#include "common/run_error.h"
#include "common/screen_text.h"
#include "common/version.h"
#include "utility/colour_editors.h"
#include "utility/detection.h"
#include "utility/error_box.h"
#include "utility/help_row.h"
#include "utility/key_reader.h"
#include "utility/name_editors.h"
#include "utility/save_question.h"
#include "utility/screen_slots.h"
#include "utility/shadow_box.h"
#include "utility/system_editors.h"
#include "utility/terminal_keys.h"
#include "utility/title_screen.h"
#include "utility/toggle_editors.h"

namespace {

struct MenuItemText {
  std::string_view Text;
  std::string_view Help;
};

constexpr std::array<MenuItemText, 4> FileItems = {{
    {"Save & Exit", "Save current configuration settings and exit"},
    {"Save Without Exit", "Save current configuration settings and continue"},
    {"Exit Without Save", "Exit configuration without saving settings"},
    {"Program Info", "Display version information"},
}};

constexpr std::array<MenuItemText, 4> SystemItems = {{
    {"BBS Software", "The bulletin board system software you are using"},
    {"Mailer Software", "The frontend mailer software you are using"},
    {"System Net Address", "Your systems mail network node number"},
    {"Local Baud Mask", "The baud rate to 'hide' local logons as"},
}};

constexpr std::array<MenuItemText, 7> ColourItems = {{
    {"Title", "Bulletin title colour; Used in all bulletins"},
    {"Title Underline",
     "The colour of the line under the bulletin title; Used in all bulletins"},
    {"Header", "Bulletin header line colour; Used in all bulletins"},
    {"Header Underline",
     "The colour of the line under the bulletin headers; Used in all bulletins"},
    {"Users Vespera Bulletin", "Colour settings for the 'Todays callers to ..' bulletin"},
    {"In/Outbound Mail Bulletin", "Colour settings for the Inbound/Outbound mail bulletins"},
    {"Inbound Faxes Bulletin", "Colour settings for the Inbound Faxes bulletin"},
}};

constexpr std::array<MenuItemText, 5> FilenameItems = {{
    {"Todays Callers Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Todays Callers bulletin"},
    {"Inbound Mail Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Inbound mail calls bulletin"},
    {"Outbound Mail Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Outbound mail calls bulletin"},
    {"Inbound Fax Bulletin", "ASCII, ANSi and AVATAR filenames for the Inbound Faxes bulletin"},
    {"Outbound Fax Bulletin",
     "ASCII, ANSi and AVATAR filenames for the Outbound Faxes bulletin"},
}};

// A menu with its title at column x of row 1 and its list below it.
Menu MenuAt(std::string_view title, std::uint8_t x) {
  Menu menu;
  InitMenu(menu);
  menu.Title = title;
  menu.TitleX = x;
  menu.List.X = x;
  return menu;
}

template <std::size_t N>
Menu TextMenu(std::string_view title, std::uint8_t x, const std::array<MenuItemText, N>& items) {
  Menu menu = MenuAt(title, x);
  menu.List.Count = static_cast<std::uint8_t>(N);
  for (std::size_t i = 0; i < N; ++i) {
    menu.List.Items[i] = items[i].Text;
    menu.List.Help[i] = items[i].Help;
  }
  return menu;
}

Menu TogglesMenuOf(const Settings& settings) {
  Menu menu = MenuAt("Toggles", 39);
  menu.List.Count = static_cast<std::uint8_t>(ToggleCount);
  Settings values = settings;
  for (std::size_t i = 0; i < ToggleItems.size(); ++i) {
    const bool* setting = ToggleSetting(values, static_cast<std::uint8_t>(i + 1));
    menu.List.Items[i] = ToggleItemText(ToggleItems[i].Label, setting != nullptr && *setting);
    menu.List.Help[i] = ToggleItems[i].Help;
  }
  return menu;
}

void Store(MenuTable& menus, int n, const Menu& menu) {
  NewMenu(menus, n);
  StoreMenu(menus, n, menu);
}

void ClearToBlack(ScreenGrid& screen) {
  screen.Cells.fill(ScreenCell{' ', AttributeOf(7, 0)});
}

// The signal handlers can reach nothing but their signal's number.
void EndOnSignal(int signal) { std::_Exit(128 + signal); }

constexpr std::array<int, 3> EndingSignals = {SIGINT, SIGTERM, SIGHUP};

std::string TerminalProblem(int inFd, int outFd) {
  const std::optional<TerminalSize> out = TerminalSizeOf(outFd);
  if (!out || !TerminalSizeOf(inFd)) {
    return "vescfg: needs a terminal: its standard input and output must both be one";
  }
  if (out->Columns < LeastTerminalColumns || out->Rows < LeastTerminalRows) {
    return "vescfg: needs a terminal of at least 80 columns and 24 rows; this one has " +
           std::to_string(out->Columns) + " columns and " + std::to_string(out->Rows) + " rows";
  }
  return std::string();
}

}  // namespace

std::string UtilityHomeDir() {
  // Kept whole, of any length, so that the control file is never looked for
  // (or saved) anywhere else.
  return ControlDirectory();
}

CountedString UtilityVersionText() {
  return ScreenVersionText(ProgramVersionMajor, ProgramVersionMinor);
}

void LoadSettings(Settings& settings, const std::string& controlFilePath) {
  SetDefaults(settings);
  DetectSoftware(settings);
  ReadControlFile(settings, controlFilePath);
  for (BulletinKind kind : AllBulletinKinds) FillEmptyNamesWithNo(NamesOf(settings, kind));
}

void BuildMenus(MenuTable& menus, const Settings& settings) {
  Store(menus, FileMenu, TextMenu("File", 1, FileItems));
  Store(menus, SystemMenu, TextMenu("System", 8, SystemItems));
  Store(menus, ColoursMenu, TextMenu("Colours", 17, ColourItems));
  Store(menus, FilenamesMenu, TextMenu("Filenames", 27, FilenameItems));
  Store(menus, TogglesMenu, TogglesMenuOf(settings));
  if (MenuCount(menus) < UtilityMenuCount) throw RunError(DosError::HeapOverflow);
  UpdateToggleStates(settings, menus);
}

void StartUtility(UtilityRun& run, const std::string& homeDir) {
  VideoSetup(run.Ui.Screen);
  ClearScreenSlots(run.Ui.Slots);
  ClearMenuTable(run.Menus, run.Ui.Screen);
  run.HomeDir = homeDir;
  run.ControlFilePath = homeDir + std::string(ControlFileName);
  LoadSettings(run.Config, run.ControlFilePath);
  for (int slot : {1, 2, 10}) ReserveScreenSlot(run.Ui.Slots, slot);
  ShowTitleScreen(run.Ui);
  BuildMenus(run.Menus, run.Config);
  run.SavedText = ControlFileText(run.Config);
  run.CurrentMenu = FileMenu;
  run.CurrentItem = 1;
}

bool HasUnsavedEdits(const UtilityRun& run) {
  return ControlFileText(run.Config) != run.SavedText;
}

bool SaveSettings(UtilityRun& run) {
  try {
    WriteControlFile(run.Config, run.ControlFilePath);
  } catch (const RunError& failure) {
    ShowRunTimeErrorBox(run.Ui, failure);
    RestoreScreen(run.Ui.Slots, run.Ui.Screen, 1);
    return false;
  }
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

std::string ControlFileHostPath(const std::string& controlFilePath) {
  const ResolvedPath resolved = ResolveDosPath(controlFilePath);
  return resolved.HostPath.empty() ? controlFilePath : resolved.HostPath;
}

void ShowProgramInfo(TextUi& ui, const std::string& controlFilePath) {
  constexpr std::size_t PathWidth = 49;
  ScreenGrid& screen = ui.Screen;
  DrawShadowBox(screen, 14, 4, 64, 19, 1, 0);
  WriteAtColours(screen, 15, 6, 9, 0, RunOfChar(196, 49));
  WriteCentredAt(screen, 14, 64, 5,
                 "Vespera " + UtilityVersionText() + " Program Information");
  WriteCentredAt(screen, 14, 64, 7, "Released: " + std::string(ReleaseDateText));
  std::string path = ControlFileHostPath(controlFilePath);
  // The end of a long path names the directory and the file: the start
  // gives way.
  if (path.size() > PathWidth) path = "..." + path.substr(path.size() - (PathWidth - 3));
  WriteCentredAt(screen, 14, 64, 9, "Control file:");
  WriteCentredAt(screen, 14, 64, 10, path);
  WriteCentredAt(screen, 14, 64, 13, BuildDateText);
  WriteCentredAt(screen, 14, 64, 18, "Press Any Key to Continue");
  GetKey(ui.Keys);
  RestoreScreen(ui.Slots, screen, 1);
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

void EndUtility(UtilityRun& run) {
  FreeAllMenus(run.Menus);
  for (int slot : {1, 2, 10}) FreeScreenSlot(run.Ui.Slots, slot);
  ShowExitText(run.Ui.Screen);
}

void ShowExitText(ScreenGrid& screen) {
  ClearToBlack(screen);
  WriteHighlightedAt(screen, 1, 2, "Thank you for using Vespera " + UtilityVersionText());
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

std::string PlainScreenBytes(const TerminalCaps& caps, const ScreenGrid& screen) {
  std::string out = caps.Reset + caps.Clear;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) {
      text.push_back(static_cast<char>(ReadCell(screen, column, row).Char));
    }
    const std::size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    if (end == std::string::npos) continue;
    const std::size_t start = text.find_first_not_of(std::string_view(" \0", 2));
    const int first = CellIndex(static_cast<int>(start) + 1, row);
    if (static_cast<std::size_t>(first) < caps.CursorTo.size()) {
      out += caps.CursorTo[static_cast<std::size_t>(first)];
    }
    out += Cp437ToUtf8(text.substr(start, end - start + 1));
  }
  const int cursor = CellIndex(screen.CursorColumn, screen.CursorRow);
  if (cursor >= 0 && static_cast<std::size_t>(cursor) < caps.CursorTo.size()) {
    out += caps.CursorTo[static_cast<std::size_t>(cursor)];
  }
  out += CursorVisible(screen) ? caps.ShowCursor : caps.HideCursor;
  return out;
}

void EndProgramOnSignals() {
  for (int signal : EndingSignals) {
    if (std::signal(signal, EndOnSignal) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

int RunUtilityOnTerminal(int inFd, int outFd, std::ostream& errors) {
  std::string problem = TerminalProblem(inFd, outFd);
  const std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment();
  if (problem.empty() && !caps) {
    problem = "vescfg: needs a terminal that can place its cursor anywhere; TERM names none";
  }
  if (!problem.empty()) {
    errors << problem << '\n';
    return NoTerminalExitCode;
  }
  EndProgramOnSignals();
  UtilityRun run;
  int code = 0;
  {
    // The keyboard first, the screen second: the alternate screen is shown
    // only while the keyboard is raw and the program cannot be suspended,
    // and at the end (and on a signal) it is given back before the mode, so
    // that a suspend typed as the program ends finds the terminal whole.
    RawKeyboard keyboard(inFd);
    TerminalScreen terminal(outFd, *caps, ScreenMode::Alternate);
    run.Ui.Keys.Next = TerminalKeyboardSource(inFd, terminal, run.Ui.Screen);
    code = RunUtility(run, UtilityHomeDir());
  }
  if (run.Failure) {
    // The box has gone with the alternate screen; the report stays on view.
    const RunErrorLines report = RunErrorReportLines(run.Failure->Code, run.Failure->Location);
    errors << report.Runtime << '\n' << report.Description << '\n';
    const std::string file = RunErrorFileLine(*run.Failure);
    if (!file.empty()) errors << file << '\n';
    return code;
  }
  WriteToTerminal(outFd, PlainScreenBytes(*caps, run.Ui.Screen));
  return code;
}
