#include "viewer/row_runs.h"

namespace {

bool IsBlank(const ScreenCell& cell) { return cell.Char == ' ' || cell.Char == 0; }

int BackgroundOf(std::uint8_t attr) { return attr >> 4; }

// The attribute a run that begins with the blank at `column` is shown in.
std::uint8_t LeadingBlankAttr(const VirtualPage& page, int row, int column, int width) {
  const ScreenCell blank = PageCell(page, column, row);
  for (int next = column + 1; next <= width; ++next) {
    const ScreenCell cell = PageCell(page, next, row);
    if (BackgroundOf(cell.Attr) != BackgroundOf(blank.Attr)) break;
    if (!IsBlank(cell)) return cell.Attr;
  }
  return blank.Attr;
}

}  // namespace

std::vector<CellRun> RowRuns(const VirtualPage& page, int row) {
  std::vector<CellRun> runs;
  const int width = ShownWidth(page, row);
  for (int column = 1; column <= width; ++column) {
    const ScreenCell cell = PageCell(page, column, row);
    const char shown = cell.Char == 0 ? ' ' : static_cast<char>(cell.Char);
    if (!runs.empty()) {
      CellRun& last = runs.back();
      const bool joins = IsBlank(cell) ? BackgroundOf(cell.Attr) == BackgroundOf(last.Attr)
                                       : cell.Attr == last.Attr;
      if (joins) {
        last.Chars += shown;
        continue;
      }
    }
    const std::uint8_t attr = IsBlank(cell) ? LeadingBlankAttr(page, row, column, width) : cell.Attr;
    runs.push_back(CellRun{attr, std::string(1, shown)});
  }
  return runs;
}
