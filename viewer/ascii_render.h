#pragma once
// Plain ASCII display files: code page 437 characters in light grey on
// black, CR and LF, form feed clearing the screen.

#include <cstddef>
#include <string_view>

#include "viewer/draw_stop.h"
#include "viewer/virtual_page.h"

// Draws the bytes from position on, up to and including the next Ctrl-A,
// or to the end, or up to a clear of a page with rows not yet shown, or
// until the page's finished rows are to be taken (see DrawStop); position
// is left after the last byte used (at the end of the bytes after a
// Ctrl-Z).
DrawStop DrawAscii(VirtualPage& page, std::string_view bytes, std::size_t& position);
