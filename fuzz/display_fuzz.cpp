// Display files as arbitrary bytes. The first byte picks the flavour (ASCII,
// ANSI or AVATAR), the rest is the file, drawn step by step as the viewer
// draws it and written out as terminal lines and web-page rows at every
// stop. The page never holds more rows than its limit, its cursor stays on
// it, and the drawing always comes to its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "viewer/display_view.h"
#include "viewer/html_output.h"
#include "viewer/terminal_output.h"

namespace {

constexpr int FuzzRowLimit = 60;

void CheckPage(const VirtualPage& page) {
  FuzzCheck(PageRows(page) <= FuzzRowLimit, "the page keeps at most its row limit");
  FuzzCheck(page.Cells.size() % PageColumns == 0, "the page holds whole rows");
  FuzzCheck(page.CursorColumn >= 1 && page.CursorColumn <= PageColumns,
            "the cursor stays in columns 1 to 80");
  FuzzCheck(page.CursorRow >= 1 && page.CursorRow <= FuzzRowLimit + 1,
            "the cursor stays on the page or just below it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Emulation flavour = AllEmulations[data[0] % AllEmulations.size()];
  DisplayView view = MakeDisplayView(flavour, InputBytes(data + 1, size - 1), FuzzRowLimit);
  std::size_t stops = 0;
  for (;;) {
    const DrawStop stop = DrawNextPart(view);
    CheckPage(view.Page);
    const RowRange rows = TakeRowsToShow(view.Page);
    FuzzCheck(rows.First >= 1 && rows.Last <= PageRows(view.Page), "rows to show lie on the page");
    const std::string lines = TerminalRows(view.Page, rows.First, rows.Last);
    FuzzCheck(lines.find('\r') == std::string::npos, "no carriage return reaches the terminal");
    static_cast<void>(HtmlRows(view.Page, rows.First, rows.Last));
    if (stop == DrawStop::End) break;
    FuzzCheck(++stops <= 2 * size, "every stop takes at least one byte");
  }
  FuzzCheck(DrawingDone(view), "the drawing ends with every byte taken");
  return 0;
}
