#pragma once
// The drawn page for a terminal: each row one line of UTF-8 glyphs with
// 16-colour SGR sequences (bright colours as 90 to 97 and 100 to 107, never
// bold or faint), one sequence at the start of every run of RowRuns
// (viewer/row_runs.h), the line ended by an attribute reset and a line
// feed. Blank cells on black at the end of a row are left out.

#include <string>

#include "viewer/virtual_page.h"

// One row, ended by its line feed.
std::string TerminalRow(const PageRow& row);

// Rows first to last of the page (rows on its screen).
std::string TerminalRows(const VirtualPage& page, std::int64_t first, std::int64_t last);
