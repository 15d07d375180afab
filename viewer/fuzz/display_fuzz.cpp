// Display files as arbitrary bytes. The first byte picks the flavour (ASCII,
// ANSI or AVATAR), the rest is the file, drawn step by step as the viewer
// draws it and written out as terminal lines and web-page rows at every
// stop. The page never holds more than its screen and a few finished rows,
// its cursor stays on the screen, and the drawing always comes to its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "viewer/display_view.h"
#include "viewer/html_output.h"
#include "viewer/terminal_output.h"

namespace {

// The most finished rows one step can leave: those held, and the few that
// the byte before the stop finished (a repeat of 255 characters).
constexpr std::size_t FinishedRowsAtMost = FinishedRowsHeld + 8;

void CheckPage(const VirtualPage& page) {
  FuzzCheck(PageRows(page) < page.ScreenTop + PageScreenRows, "no row below the screen");
  FuzzCheck(page.Finished.size() <= FinishedRowsAtMost, "a few finished rows at most");
  FuzzCheck(page.CursorColumn >= 1 && page.CursorColumn <= PageColumns,
            "the cursor stays in columns 1 to 80");
  FuzzCheck(page.CursorRow >= page.ScreenTop && page.CursorRow < page.ScreenTop + PageScreenRows,
            "the cursor stays on the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Emulation flavour = AllEmulations[data[0] % AllEmulations.size()];
  DisplayView view = MakeDisplayView(flavour, InputBytes(data + 1, size - 1));
  std::size_t stops = 0;
  for (;;) {
    const DrawStop stop = DrawNextPart(view);
    CheckPage(view.Page);
    for (const FinishedRow& row : TakeFinishedRows(view.Page)) {
      FuzzCheck(row.Count >= 1, "a finished row is shown at least once");
      FuzzCheck(TerminalRow(row.Cells).find('\r') == std::string::npos,
                "no carriage return reaches the terminal");
    }
    const RowRange rows = TakeRowsToShow(view.Page);
    FuzzCheck(rows.First >= view.Page.ScreenTop && rows.Last <= PageRows(view.Page),
              "rows to show lie on the screen");
    const std::string lines = TerminalRows(view.Page, rows.First, rows.Last);
    FuzzCheck(lines.find('\r') == std::string::npos, "no carriage return reaches the terminal");
    static_cast<void>(HtmlRows(view.Page, rows.First, rows.Last));
    if (stop == DrawStop::End) break;
    FuzzCheck(++stops <= 2 * size, "every stop takes at least one byte");
  }
  FuzzCheck(DrawingDone(view), "the drawing ends with every byte taken");
  return 0;
}
