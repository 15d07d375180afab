#include "generator/banner.h"

#include <algorithm>
#include <string_view>

#include "common/half_block_frame.h"
#include "common/text.h"
#include "common/version.h"

namespace {

constexpr std::uint8_t LightShade = 176;
constexpr std::uint8_t MediumShade = 177;
constexpr std::uint8_t DarkShade = 178;

// The letters are drawn here with "#" for a full block, "_" for a lower
// and "^" for an upper half block; Drawn turns them into the screen's
// characters.
std::string Drawn(std::string_view picture) {
  std::string out;
  for (char ch : picture) {
    switch (ch) {
      case '#': out += static_cast<char>(FullBlock); break;
      case '_': out += static_cast<char>(LowerHalfBlock); break;
      case '^': out += static_cast<char>(UpperHalfBlock); break;
      default: out += ' '; break;
    }
  }
  return out;
}

Logo DrawnLogo(const std::array<std::string_view, 3>& rows) {
  return {Drawn(rows[0]), Drawn(rows[1]), Drawn(rows[2])};
}

// Lower half blocks: the letters stand on the bottom of the third row, their
// tops halfway down the first.
constexpr std::array<std::string_view, 3> BannerPicture = {
    "_     _ ______ ______ ______ ______ ______   ___  ",
    "#_   _# #____  #_____ #____# #____  #____# _#___#_",
    "  #_#   #_____ _____# #      #_____ #   #_ #     #",
};

// Upper half blocks: the letters hang from the top of the first row and end
// halfway down the third.
constexpr std::array<std::string_view, 3> HelpPicture = {
    "#     # #^^^^^ #^^^^^ #^^^^# #^^^^^ #^^^^# #^^^^^#",
    "^#   #^ #^^^^  ^^^^^# #^^^^^ #^^^^  #^^^#^ #^^^^^#",
    "  ^^^   ^^^^^^ ^^^^^^ ^      ^^^^^^ ^    ^ ^     ^",
};

}  // namespace

void FillArea(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg,
              std::uint8_t character) {
  const int width = std::min(x2, ScreenColumns) - x1 + 1;
  if (width <= 0) return;
  const std::string run(static_cast<std::size_t>(width), static_cast<char>(character));
  for (int row = y1; row <= y2; ++row) WriteAtColours(screen, x1, row, fg, bg, run);
}

void HalfBlockBox(ScreenGrid& screen, int x1, int y1, int x2, int y2, int fg, int bg) {
  x2 = std::min(x2, ScreenColumns);
  FillArea(screen, x1, y1, x2, y2, fg, bg, ' ');
  if (x2 < x1 + 1 || y2 < y1 + 1) return;
  DrawHalfBlockFrame(screen, x1, y1, x2, y2, fg, bg);
}

Logo BannerLogo() { return DrawnLogo(BannerPicture); }

Logo HelpLogo() { return DrawnLogo(HelpPicture); }

std::string FramedVersionText() {
  return " " + ProgramVersionText() + " ";
}

void ShowBanner(ScreenGrid& screen, ConsoleWindow& window) {
  SetTextWindow(screen, window, 1, 1, ScreenColumns, ScreenRows);
  SetTextColours(window, 7, 0);
  ClearWindow(screen, window);
  SetCursorVisible(screen, false);

  // Light, medium and dark shades, darker towards the middle.
  FillArea(screen, 2, 2, 79, 22, 9, 0, LightShade);
  FillArea(screen, 17, 2, 64, 22, 9, 0, MediumShade);
  FillArea(screen, 32, 2, 49, 22, 9, 0, DarkShade);

  // Each box covers the upper left of its shadow, which shows one column to
  // the right of the box and one row below it.
  ShadeArea(screen, 13, 4, 70, 9);
  ShadeArea(screen, 5, 11, 78, 21);
  HalfBlockBox(screen, 12, 3, 69, 8, 7, 0);
  HalfBlockBox(screen, 4, 10, 77, 20, 7, 0);

  const Logo logo = BannerLogo();
  for (int i = 0; i < 3; ++i) {
    WriteAtColours(screen, 16, 4 + i, 15, 0, logo[static_cast<std::size_t>(i)]);
  }
  WriteAtColours(screen, BannerVersionColumn, BannerVersionRow, 14, 0, FramedVersionText());

  SetTextWindow(screen, window, MessageWindowLeft, MessageWindowTop, MessageWindowRight,
                MessageWindowBottom);
}

void ShowBanner(Console& console) {
  if (!ConsoleOnScreen(console)) return;
  ShowBanner(*console.Screen, console.Window);
  ShowConsoleScreen(console);
}
