#pragma once
// For the viewer's tests: a drawn page read back as text, one string of
// code page 437 bytes per row with trailing spaces left out, and a table of
// cases run through one flavour's drawing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/display_view.h"
#include "viewer/virtual_page.h"

inline std::string RowText(const VirtualPage& page, std::int64_t row) {
  std::string text;
  for (int column = 1; column <= PageColumns; ++column) {
    text += static_cast<char>(PageCell(page, column, row).Char);
  }
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

inline std::vector<std::string> PageText(const VirtualPage& page) {
  std::vector<std::string> rows;
  for (std::int64_t row = 1; row <= PageRows(page); ++row) rows.push_back(RowText(page, row));
  return rows;
}

// The rows of the screen that were drawn on.
inline std::vector<std::string> ScreenText(const VirtualPage& page) {
  std::vector<std::string> rows;
  for (std::int64_t row = page.ScreenTop; row <= PageRows(page); ++row) rows.push_back(RowText(page, row));
  return rows;
}

// The attribute one cell must have.
struct AttrAt {
  int Column;
  int Row;
  std::uint8_t Attr;
};

// Bytes of one flavour, the rows they must draw and some cells' colours.
struct DrawCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Rows;
  std::vector<AttrAt> Attrs;
};

inline void ExpectDrawCases(Emulation flavour, const std::vector<DrawCase>& cases) {
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const VirtualPage page = RenderDisplayFile(flavour, c.Bytes);
    EXPECT_EQ(PageText(page), c.Rows);
    for (const AttrAt& at : c.Attrs) {
      EXPECT_EQ(static_cast<int>(PageCell(page, at.Column, at.Row).Attr), static_cast<int>(at.Attr))
          << "column " << at.Column << ", row " << at.Row;
    }
  }
}
