// Fuzz target: any bytes as a display file of any flavour, drawn step by step
// and written out as terminal lines and web-page rows. The first byte picks
// the flavour. The page must stay within its bounds whatever the bytes.
//
// Built with libFuzzer, for example:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     viewer/fuzz/display_fuzz.cpp viewer/virtual_page.cpp viewer/text_controls.cpp \
//     viewer/ascii_render.cpp viewer/ansi_render.cpp viewer/avatar_render.cpp \
//     viewer/display_view.cpp viewer/pc_colours.cpp viewer/row_runs.cpp \
//     viewer/terminal_output.cpp viewer/html_output.cpp common/cp437.cpp -o display_fuzz
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "viewer/display_view.h"
#include "viewer/html_output.h"
#include "viewer/terminal_output.h"

namespace {

constexpr int FuzzRowLimit = 60;

void CheckBounds(const VirtualPage& page) {
  if (PageRows(page) > FuzzRowLimit || page.Cells.size() % PageColumns != 0 ||
      page.CursorColumn < 1 || page.CursorColumn > PageColumns || page.CursorRow < 1 ||
      page.CursorRow > FuzzRowLimit + 1) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Emulation flavour = AllEmulations[data[0] % AllEmulations.size()];
  DisplayView view = MakeDisplayView(
      flavour, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), FuzzRowLimit);
  for (;;) {
    const DrawStop stop = DrawNextPart(view);
    CheckBounds(view.Page);
    const RowRange rows = TakeRowsToShow(view.Page);
    static_cast<void>(TerminalRows(view.Page, rows.First, rows.Last));
    static_cast<void>(HtmlRows(view.Page, rows.First, rows.Last));
    if (stop == DrawStop::End) break;
  }
  if (!DrawingDone(view)) std::abort();
  return 0;
}
