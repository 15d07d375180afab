#include "utility/error_box.h"

#include <algorithm>

#include "common/screen_text.h"
#include "utility/key_reader.h"
#include "utility/shadow_box.h"

CountedString ErrorDescriptionLine(int code) {
  return ScreenCut("Error Description : " + ErrorText(code));
}

void RunTimeErrorReport(TextUi& ui, const RunError& failure) {
  ScreenGrid& screen = ui.Screen;
  const CountedString description = ErrorDescriptionLine(failure.Code);
  // Every description is short enough for the box to stay on the screen;
  // the limit keeps a longer one from pushing the frame off its left edge.
  const int h = std::min(std::max(static_cast<int>(description.size()) / 2, 18), 37);
  DrawShadowBox(screen, 38 - h, 5, 42 + h, 8, 1, 0);
  WriteHighlightedAt(screen, 40 - h, 6, "Runtime Error     :");
  WriteHighlightedAt(screen, 60 - h, 6, ZeroPadded(failure.Code, 3) + " at");
  WriteHighlightedAt(screen, 67 - h, 6, HexAddress(failure.Location));
  WriteHighlightedAt(screen, 40 - h, 7, description);
  WriteHighlightedAt(screen, 35, 8, "Press A Key");
  try {
    GetKey(ui.Keys);
  } catch (...) {
    // A keyboard that has ended cannot be waited on; the report has been
    // shown, and the program ends all the same.
  }
  SetCursorVisible(screen, true);
  screen.Cells.fill(ScreenCell{' ', AttributeOf(7, 0)});
  PlaceCursor(screen, 1, 1);
}

int ReportUtilityFailure(TextUi& ui, std::exception_ptr failure) {
  RunTimeErrorReport(ui, RunErrorOf(failure));
  return RunErrorExitCode;
}
