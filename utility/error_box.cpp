#include "utility/error_box.h"

#include <algorithm>

#include "common/screen_text.h"
#include "utility/key_reader.h"
#include "utility/shadow_box.h"

namespace {

constexpr std::string_view FileLineLabel = "File : ";
constexpr std::string_view CutMark = "...";

}  // namespace

CountedString ErrorDescriptionLine(int code) {
  return ScreenCut("Error Description : " + ErrorText(code));
}

std::string ErrorFileLine(const RunError& failure, std::size_t width) {
  const std::string line = RunErrorFileLine(failure);
  if (line.size() <= width) return line;
  // The label stays; of the path the end names the file, and its start
  // gives way to "..." after the label.
  const std::string kept = std::string(FileLineLabel) + std::string(CutMark);
  if (width <= kept.size()) return line.substr(0, width);
  return kept + line.substr(line.size() - (width - kept.size()));
}

namespace {

void DrawRunTimeErrorBox(ScreenGrid& screen, const RunError& failure) {
  const CountedString description = ErrorDescriptionLine(failure.Code);
  const std::size_t fileLength = RunErrorFileLine(failure).size();
  // Every description is short enough for the box to stay on the screen;
  // the limit keeps a longer one (or a long host path) from pushing the
  // frame off its left edge.
  const int widest = static_cast<int>(std::max(description.size(), fileLength));
  const int h = std::min(std::max(widest / 2, 18), 37);
  const int bottom = fileLength > 0 ? 9 : 8;
  DrawShadowBox(screen, 38 - h, 5, 42 + h, bottom, 1, 0);
  WriteHighlightedAt(screen, 40 - h, 6, "Runtime Error     :");
  WriteHighlightedAt(screen, 60 - h, 6, ZeroPadded(failure.Code, 3) + " at");
  WriteHighlightedAt(screen, 67 - h, 6, HexAddress(failure.Location));
  WriteHighlightedAt(screen, 40 - h, 7, description);
  if (fileLength > 0) {
    WriteHighlightedAt(screen, 40 - h, 8,
                       ScreenCut(ErrorFileLine(failure, static_cast<std::size_t>(2 * h + 1))));
  }
  WriteHighlightedAt(screen, 35, bottom, "Press A Key");
}

}  // namespace

void ShowRunTimeErrorBox(TextUi& ui, const RunError& failure) {
  DrawRunTimeErrorBox(ui.Screen, failure);
  GetKey(ui.Keys);
}

void RunTimeErrorReport(TextUi& ui, const RunError& failure) {
  ScreenGrid& screen = ui.Screen;
  DrawRunTimeErrorBox(screen, failure);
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

