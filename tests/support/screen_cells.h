#pragma once
// What a screen grid shows, for the tests of what is drawn on it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/screen_grid.h"

// The characters of count cells from column on row (1-based).
inline std::string CharsAt(const ScreenGrid& screen, int column, int row, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out.push_back(static_cast<char>(ReadCell(screen, column + i, row).Char));
  }
  return out;
}

inline std::uint8_t AttrAt(const ScreenGrid& screen, int column, int row) {
  return ReadCell(screen, column, row).Attr;
}

// The characters of columns first to last (inclusive) of a row.
inline std::string RowText(const ScreenGrid& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(ReadCell(screen, column, row).Char);
  }
  return text;
}

// A screen whose every cell is a '.' in white on blue, so that any cell a
// drawing touches outside where it should shows.
inline ScreenGrid MarkedScreen() {
  ScreenGrid screen;
  VideoSetup(screen);
  for (ScreenCell& cell : screen.Cells) cell = {'.', 0x1F};
  return screen;
}

// ch count times.
inline std::string RepeatedChar(char ch, int count) {
  return std::string(static_cast<std::size_t>(count), ch);
}
