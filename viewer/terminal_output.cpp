#include "viewer/terminal_output.h"

#include "common/cp437.h"
#include "viewer/pc_colours.h"
#include "viewer/row_runs.h"

namespace {

constexpr char Escape = 27;

void AppendColours(std::string& out, std::uint8_t attr) {
  out += Escape;
  out += "[0;";
  out += std::to_string(SgrForeground(attr & 15));
  out += ';';
  out += std::to_string(SgrBackground(attr >> 4));
  out += 'm';
}

}  // namespace

std::string TerminalRows(const VirtualPage& page, int first, int last) {
  std::string out;
  for (int row = first; row <= last; ++row) {
    const std::vector<CellRun> runs = RowRuns(page, row);
    for (const CellRun& run : runs) {
      AppendColours(out, run.Attr);
      for (char ch : run.Chars) AppendCp437Glyph(out, static_cast<std::uint8_t>(ch));
    }
    if (!runs.empty()) {
      out += Escape;
      out += "[0m";
    }
    out += '\n';
  }
  return out;
}
