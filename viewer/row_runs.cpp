/*
 * Splits a row into runs in one pass from left to right, up to ShownWidth: a cell either extends
 * the last run or begins a new one. Only a blank that begins a run needs a look ahead, to find its
 * foreground.
 */
#include "viewer/row_runs.h"

namespace {

bool IsBlank(const ScreenCell& cell) { return cell.Char == ' ' || cell.Char == 0; }

int BackgroundOf(std::uint8_t attr) { return attr >> 4; }

const ScreenCell& CellAt(const PageRow& row, int column) {
  return row[static_cast<std::size_t>(column - 1)];
}

// The attribute a run that begins with the blank at `column` is shown in.
std::uint8_t LeadingBlankAttr(const PageRow& row, int column, int width) {
  const ScreenCell blank = CellAt(row, column);
  for (int next = column + 1; next <= width; ++next) {
    const ScreenCell cell = CellAt(row, next);
    // Blanks before a change of background can't share a run with what follows, so they keep their
    // own attribute.
    if (BackgroundOf(cell.Attr) != BackgroundOf(blank.Attr)) break;
    if (!IsBlank(cell)) return cell.Attr;
  }
  return blank.Attr;
}

}  // namespace

std::vector<CellRun> RowRuns(const PageRow& row) {
  std::vector<CellRun> runs;
  const int width = ShownWidth(row);
  for (int column = 1; column <= width; ++column) {
    const ScreenCell cell = CellAt(row, column);
    const char shown = cell.Char == 0 ? ' ' : static_cast<char>(cell.Char);
    if (!runs.empty()) {
      CellRun& last = runs.back();
      // A 0x07 blank after 0x0E text joins it, as both backgrounds are 0; a character must match
      // the whole attribute.
      const bool joins = IsBlank(cell) ? BackgroundOf(cell.Attr) == BackgroundOf(last.Attr)
                                       : cell.Attr == last.Attr;
      if (joins) {
        last.Chars += shown;
        continue;
      }
    }
    const std::uint8_t attr = IsBlank(cell) ? LeadingBlankAttr(row, column, width) : cell.Attr;
    runs.push_back(CellRun{attr, std::string(1, shown)});
  }
  return runs;
}

std::vector<CellRun> RowRuns(const VirtualPage& page, std::int64_t row) {
  return RowRuns(PageRowCells(page, row));
}
