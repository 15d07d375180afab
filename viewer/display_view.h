#pragma once
// One display file being drawn as the BBS shows it to a caller: its bytes,
// its flavour (Emulation::Ascii, Ansi or Avatar) and the page it is drawn
// on, drawn in steps from one wait for Enter to the next.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

struct DisplayView {
  Emulation Flavour = Emulation::Ascii;
  std::string Bytes;
  std::size_t Position = 0;
  VirtualPage Page;
  AnsiState Ansi;
  AvatarState Avatar;
};

DisplayView MakeDisplayView(Emulation flavour, std::string bytes,
                            int rowLimit = DefaultPageRowLimit);

// Draws on from where the last step stopped, up to the next Ctrl-A, the
// next clear of a page with rows not yet shown, or the end of the file.
DrawStop DrawNextPart(DisplayView& view);

// True when every byte has been taken (or a Ctrl-Z ended the file).
bool DrawingDone(const DisplayView& view);

// The page after the whole file, the waits for Enter and the stops before
// clears passed over.
VirtualPage RenderDisplayFile(Emulation flavour, std::string_view bytes,
                              int rowLimit = DefaultPageRowLimit);
