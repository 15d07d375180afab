#pragma once
// The sixteen PC text colours as the other worlds name them: the SGR
// parameters of a 16-colour terminal (from the one table of ANSI colour
// numbers, AnsiColourOf and PcColourOfAnsi of common/display_codes.h), and
// the red, green and blue of each colour as the PC's colour adapter shows
// it (used where the screen becomes a web page).

#include <cstdint>

#include "common/display_codes.h"

// The SGR parameter that sets a PC colour 0 to 15 on a 16-colour terminal:
// foreground 30 to 37 and 90 to 97, background 40 to 47 and 100 to 107.
int SgrForeground(int pcColour);
int SgrBackground(int pcColour);

struct Rgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour adapter's shade of a PC colour 0 to 15 (brown for 6, the
// bright colours with a third of full strength added to every part).
Rgb PcColourRgb(int pcColour);
