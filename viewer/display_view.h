#pragma once
// One display file being drawn as the BBS shows it to a caller: its bytes,
// its flavour (Emulation::Ascii, Ansi or Avatar) and the page it is drawn
// on, drawn in steps from one wait for Enter to the next. A file is read a
// block at a time as the drawing goes on, so that neither the file nor what
// it draws is ever held whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/host/file_handle.h"
#include "common/settings.h"
#include "viewer/ansi_render.h"
#include "viewer/avatar_render.h"
#include "viewer/draw_stop.h"
#include "viewer/virtual_page.h"

// The flavour a file name's extension gives: .ASC, .ANS or .AVT in any
// letter case; nothing for any other name.
std::optional<Emulation> FlavourOfFileName(std::string_view name);

// The flavour named by "asc", "ans" or "avt" (any letter case).
std::optional<Emulation> FlavourOfName(std::string_view name);

// The bytes read from a file at a time.
constexpr std::size_t DisplayBlockBytes = 64 * 1024;

struct DisplayView {
  Emulation Flavour = Emulation::Ascii;
  FileHandle Source;         // the file the bytes come from; not open when they were given whole
  std::string Bytes;         // the bytes being drawn (a block of the file)
  std::size_t Position = 0;  // in Bytes
  bool Ended = false;        // every byte drawn, or a Ctrl-Z reached
  VirtualPage Page;
  AnsiState Ansi;
  AvatarState Avatar;
};

// A view of the given bytes, or of the open file, read from where it stands.
DisplayView MakeDisplayView(Emulation flavour, std::string bytes);
DisplayView MakeDisplayView(Emulation flavour, FileHandle file);

// Draws on from where the last step stopped, up to the next Ctrl-A, the
// next clear of a page with rows not yet shown, the next time the page's
// finished rows are to be taken (RowsFinished), or the end of the file. A
// failure to read the file raises RunError.
DrawStop DrawNextPart(DisplayView& view);

// True when every byte has been taken (or a Ctrl-Z ended the file).
bool DrawingDone(const DisplayView& view);

// The page after the whole file, the waits for Enter and the stops before
// clears passed over, and the rows that scrolled off its screen let go: for
// a file whose last page fits the screen, every row of that page.
VirtualPage RenderDisplayFile(Emulation flavour, std::string_view bytes);
