#pragma once
// A row of the page as runs of cells that are shown in one colour. A blank
// (a space or NUL) shows only its background, so blanks join the run before
// them when the background is the same, and blanks that begin a run take
// the foreground of the character that follows them on the same
// background. Two screens that differ only in the unseen foreground of
// blanks give the same runs.

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/virtual_page.h"

struct CellRun {
  std::uint8_t Attr = 7;
  std::string Chars;  // code page 437 bytes, NUL as a space
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

// The runs of the row's cells up to ShownWidth.
std::vector<CellRun> RowRuns(const PageRow& row);
std::vector<CellRun> RowRuns(const VirtualPage& page, std::int64_t row);
