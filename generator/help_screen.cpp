/*
 * Keeps each help text as a line whose leading blanks stand for its column, and shows the lines in
 * one of two ways. The grid ShowHelp turns the blanks back into a column and draws below the logo
 * box; the console ShowHelp calls it when there is a screen and otherwise writes the same lines,
 * blanks included, as plain text.
 */
#include "generator/help_screen.h"

#include <string>
#include <string_view>

#include "generator/banner.h"

namespace {

// The screen column of the first text; the rows' texts start there or to
// its right.
constexpr std::size_t FirstColumn = 12;

// text placed at `column` of a line that already holds `line`.
void PlaceAt(std::string& line, std::size_t column, const std::string& text) {
  // The subtraction is unsigned, so a column below FirstColumn would wrap to a huge offset. Column
  // 50 gives 38: behind the 9 characters of "[Options]" come 29 blanks. A line already past the
  // offset gets the text straight at its end.
  const std::size_t at = column - FirstColumn;
  if (line.size() < at) line.append(at - line.size(), ' ');
  line += text;
}

std::string At(std::size_t column, const std::string& text) {
  std::string line;
  PlaceAt(line, column, text);
  return line;
}

}  // namespace

std::vector<std::string> HelpLines() {
  std::string options = At(12, "[Options]");
  PlaceAt(options, 50, "(Case Insensitive)");
  return {
      At(12, "A Todays Calls Bulletin Generator For RemoteAccess/FD/IM"),
      "",
      At(12, "Usage: VESPERA [Options]"),
      "",
      options,
      At(14, "-? -HELP           Display this help screen"),
      At(14, "-SYSOP             Include the Sysop in the Bulletin"),
      At(14, "-HANDLES           Use user handles in the Bulletin"),
      At(14, "-HIDDEN            Include HIDDEN Users in Bulletin"),
      At(14, "-NOASCII           Do not produce an ASCII Bulletin"),
      At(14, "-NOANSI            Do not produce an ANSi Bulletin"),
      At(14, "-NOAVATAR          Do not produce an AVATAR Bulletin"),
  };
}

void ShowHelp(ScreenGrid& screen, ConsoleWindow& window) {
  SetTextWindow(screen, window, 1, 1, ScreenColumns, ScreenRows);
  ClearWindow(screen, window);

  // Drawn before the logo and the version, which are written over cells of the box.
  HalfBlockBox(screen, 12, 2, 67, 6, 9, 1);
  const Logo logo = HelpLogo();
  for (int i = 0; i < 3; ++i) {
    WriteAtColours(screen, 15, 3 + i, 15, 1, logo[static_cast<std::size_t>(i)]);
  }
  WriteAtColours(screen, HelpVersionColumn, HelpVersionRow, 14, 1, FramedVersionText());

  // One help line a row from row 8, each text at the column its leading
  // spaces give it.
  constexpr int FirstHelpColumn = 12;
  constexpr int FirstHelpRow = 8;
  const std::vector<std::string> lines = HelpLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Two leading blanks give column 14. An empty line gives npos and draws nothing, but i still
    // counts it, so its row stays free.
    const std::size_t start = lines[i].find_first_not_of(' ');
    if (start == std::string::npos) continue;
    WriteHighlightedAt(screen, FirstHelpColumn + static_cast<int>(start),
                       FirstHelpRow + static_cast<int>(i), std::string_view(lines[i]).substr(start));
  }

  // The twelve lines end on row 19, so the cursor stands clear of them.
  MoveConsoleCursor(screen, window, 1, 21);
  SetCursorVisible(screen, true);
}

void ShowHelp(Console& console) {
  if (ConsoleOnScreen(console)) {
    ShowHelp(*console.Screen, console.Window);
    ShowConsoleScreen(console);
    return;
  }
  SelectConsoleStream(console, ConsoleStream::Progress);
  for (const std::string& line : HelpLines()) WriteHighlightedLine(console, line);
}
