/*
 * Draws a display file in steps, passing its bytes to the drawer of its flavour. DrawNextPart
 * alternates between DrawFlavour, which moves Position through Bytes, and ReadNextBlock, which
 * refills Bytes once they are used up. The page and each flavour's reading state stay in the view
 * across blocks, so a code cut by a block's end goes on in the next.
 */
#include "viewer/display_view.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "common/letter_case.h"
#include "viewer/ascii_render.h"

namespace {

struct FlavourName {
  std::string_view Name;
  Emulation Flavour;
};
constexpr std::array<FlavourName, 3> FlavourNames = {{
    {"asc", Emulation::Ascii},
    {"ans", Emulation::Ansi},
    {"avt", Emulation::Avatar},
}};

}  // namespace

std::optional<Emulation> FlavourOfName(std::string_view name) {
  for (const FlavourName& entry : FlavourNames) {
    if (SameLettersFolded(name, entry.Name)) return entry.Flavour;
  }
  return std::nullopt;
}

std::optional<Emulation> FlavourOfFileName(std::string_view name) {
  // The last dot counts: "archive.ans.avt" is Avatar, while a bare "ans" has no flavour here.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  return FlavourOfName(extension);
}

DisplayView MakeDisplayView(Emulation flavour, std::string bytes) {
  DisplayView view;
  view.Flavour = flavour;
  view.Bytes = std::move(bytes);
  view.Page = MakeVirtualPage();
  return view;
}

DisplayView MakeDisplayView(Emulation flavour, FileHandle file) {
  // With no bytes yet, the first drawing step runs straight on to reading a block.
  DisplayView view = MakeDisplayView(flavour, std::string());
  view.Source = std::move(file);
  return view;
}

namespace {

DrawStop DrawFlavour(DisplayView& view) {
  switch (view.Flavour) {
    case Emulation::Ansi:
      return DrawAnsi(view.Page, view.Ansi, view.Bytes, view.Position);
    case Emulation::Avatar:
      return DrawAvatar(view.Page, view.Avatar, view.Bytes, view.Position);
    case Emulation::Ascii:
      break;
  }
  return DrawAscii(view.Page, view.Bytes, view.Position);
}

// The next block of the file in place of the one drawn; false at its end.
bool ReadNextBlock(DisplayView& view) {
  if (!view.Source.IsOpen()) return false;
  view.Bytes.resize(DisplayBlockBytes);
  const std::size_t got = ReadUpTo(
      view.Source, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(view.Bytes.data()),
                                           view.Bytes.size()));
  // After a short read, the tail would otherwise be drawn as text.
  view.Bytes.resize(got);
  view.Position = 0;
  return got > 0;
}

}  // namespace

DrawStop DrawNextPart(DisplayView& view) {
  while (!view.Ended) {
    const DrawStop stop = DrawFlavour(view);
    // A Ctrl-Z ends the drawing even when blocks remain unread.
    if (stop == DrawStop::EndOfFile) break;
    if (stop != DrawStop::End) return stop;
    if (!ReadNextBlock(view)) break;
  }
  view.Ended = true;
  view.Position = view.Bytes.size();
  return DrawStop::End;
}

bool DrawingDone(const DisplayView& view) { return view.Ended; }

VirtualPage RenderDisplayFile(Emulation flavour, std::string_view bytes) {
  DisplayView view = MakeDisplayView(flavour, std::string(bytes));
  while (DrawNextPart(view) != DrawStop::End) {
    // Both kinds of rows must be taken before drawing on: while they remain, a drawer can stop
    // again at the same byte, and this loop would never end.
    TakeFinishedRows(view.Page);
    TakeRowsToShow(view.Page);
  }
  return std::move(view.Page);
}
