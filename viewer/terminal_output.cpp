/*
 * Writes rows as terminal lines: RowRuns splits a row, and each run gives one colour sequence
 * followed by its glyphs.
 */
#include "viewer/terminal_output.h"

#include "common/cp437.h"
#include "common/display_codes.h"
#include "viewer/pc_colours.h"
#include "viewer/row_runs.h"

namespace {

// The leading 0 clears what earlier sequences set; 0x1E gives the parameters 0;93;44.
void AppendColours(std::string& out, std::uint8_t attr) {
  out += EscapeByte;
  out += "[0;";
  out += std::to_string(SgrForeground(attr & 15));
  out += ';';
  out += std::to_string(SgrBackground(attr >> 4));
  out += 'm';
}

}  // namespace

std::string TerminalRow(const PageRow& row) {
  std::string out;
  const std::vector<CellRun> runs = RowRuns(row);
  for (const CellRun& run : runs) {
    AppendColours(out, run.Attr);
    for (char ch : run.Chars) AppendCp437Glyph(out, static_cast<std::uint8_t>(ch));
  }
  // A row without runs has set no colours, so it is a bare line feed.
  if (!runs.empty()) {
    out += EscapeByte;
    out += "[0m";
  }
  out += '\n';
  return out;
}

std::string TerminalRows(const VirtualPage& page, std::int64_t first, std::int64_t last) {
  std::string out;
  for (std::int64_t row = first; row <= last; ++row) out += TerminalRow(PageRowCells(page, row));
  return out;
}
