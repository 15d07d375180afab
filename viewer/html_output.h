#pragma once
// The drawn page as a standalone web page: one preformatted block of 80
// columns per display file, code page 437 glyphs in UTF-8 and the PC's
// sixteen colours from a style sheet inside the page, so that it needs
// nothing from anywhere else.

#include <string>
#include <string_view>

#include "viewer/virtual_page.h"

// The start of the page, up to the body, with the given title (host bytes,
// UTF-8 as far as they are well-formed).
std::string HtmlPageStart(std::string_view title);
// The start and the end of one display file's screen.
std::string HtmlScreenStart();
std::string HtmlScreenEnd();
// Rows first to last of the page, each ended by a line feed: one span per
// run of RowRuns (viewer/row_runs.h), with the classes f0 to f15 of its
// foreground and b0 to b15 of its background.
std::string HtmlRow(const PageRow& row);
std::string HtmlRows(const VirtualPage& page, std::int64_t first, std::int64_t last);
std::string HtmlPageEnd();

// The text with &, <, > and " written as character references, malformed
// UTF-8 bytes as U+FFFD.
std::string HtmlEscaped(std::string_view text);
