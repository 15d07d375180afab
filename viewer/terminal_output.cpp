#include "viewer/terminal_output.h"

#include "common/cp437.h"
#include "viewer/pc_colours.h"

namespace {

constexpr char Escape = 27;

void AppendNumber(std::string& out, int number) { out += std::to_string(number); }

void AppendColours(std::string& out, std::uint8_t attr) {
  out += Escape;
  out += "[0;";
  AppendNumber(out, SgrForeground(attr & 15));
  out += ';';
  AppendNumber(out, SgrBackground(attr >> 4));
  out += 'm';
}

}  // namespace

std::string TerminalRows(const VirtualPage& page, int first, int last) {
  std::string out;
  for (int row = first; row <= last; ++row) {
    const int width = ShownWidth(page, row);
    int attr = -1;
    for (int column = 1; column <= width; ++column) {
      const ScreenCell cell = PageCell(page, column, row);
      if (cell.Attr != attr) {
        AppendColours(out, cell.Attr);
        attr = cell.Attr;
      }
      AppendCp437Glyph(out, cell.Char);
    }
    if (width > 0) {
      out += Escape;
      out += "[0m";
    }
    out += '\n';
  }
  return out;
}
