#include "viewer/pc_colours.h"

#include <array>

namespace {

// PC colour 0 to 7 to ANSI colour number, and back (the table is its own
// inverse: the PC and ANSI orders swap red and blue).
constexpr std::array<int, 8> PcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<Rgb, 16> Palette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

std::size_t Index8(int colour) { return static_cast<std::size_t>(colour & 7); }

}  // namespace

int AnsiColourOf(int pcColour) { return PcToAnsi[Index8(pcColour)]; }

int PcColourOfAnsi(int ansiColour) { return PcToAnsi[Index8(ansiColour)]; }

int SgrForeground(int pcColour) { return ((pcColour & 8) != 0 ? 90 : 30) + AnsiColourOf(pcColour); }

int SgrBackground(int pcColour) { return ((pcColour & 8) != 0 ? 100 : 40) + AnsiColourOf(pcColour); }

Rgb PcColourRgb(int pcColour) { return Palette[static_cast<std::size_t>(pcColour & 15)]; }
