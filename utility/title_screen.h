#pragma once
// The title screen of the configuration utility, which stays behind the
// menus for the whole run: the blue bar on row 1 that carries the menu
// titles, the block-letter logo of the program's name, the title line with
// the version and a rule near the bottom. It is drawn once and kept in
// screen slot 1; the menu bar restores it every time it opens.
//
// The logo's glyphs are texts with colour markups, drawn by WriteMarkup.
// A markup is "[K" followed by two upper-case hexadecimal digits (0-9,
// A-F): the first is the foreground colour, the second the background
// colour of the characters that follow. A markup takes no screen column.
// Anything else after "[K" (small letters, a single digit, the end of the
// text) is no markup, and the characters are drawn as text.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/screen_grid.h"
#include "common/text.h"
#include "utility/text_ui.h"

// Where the parts of the title screen stand.
constexpr int TitleBarRow = 1;
constexpr int LogoColumn = 10;
constexpr int LogoFirstRow = 7;  // the logo covers rows 7 to 12
constexpr int LogoRows = 6;
constexpr int TitleLineRow = 15;
constexpr int TitleRuleRow = 23;

// The colours of the bar on row 1 (the menu titles use the same).
constexpr int TitleBarFg = 15;
constexpr int TitleBarBg = 1;

// The letters the logo spells, one glyph each; a letter that occurs twice
// is drawn with the same glyph.
constexpr std::string_view LogoName = "VESPERA";

// One block letter: six rows of box-drawing characters (code page 437)
// and colour markups, every row the same number of columns wide.
using LogoGlyph = std::array<std::string_view, LogoRows>;

// The glyph of one of the logo's letters; a blank glyph for any other.
const LogoGlyph& LogoGlyphOf(char letter);

// Row r (1 to 6) of the logo: row r of the glyphs of LogoName's letters
// joined in order.
CountedString LogoRow(int r);

// 0 to 9 for the characters "0" to "9", 10 to 15 for "A" to "F", 0 for any
// other character.
std::uint8_t HexDigitValue(char ch);

// Whether a markup starts at position i of the text: "[K" and two
// upper-case hexadecimal digits.
bool MarkupAt(std::string_view text, std::size_t i);

// Writes the text (its first 255 characters) on row y from column x, one
// screen cell per character, in colour 7 on 0 until the first markup sets
// other colours. Every call starts again with 7 on 0.
void WriteMarkup(ScreenGrid& screen, int x, int y, std::string_view text);

// "Vespera; Configuration Utility " followed by the version text.
CountedString TitleLineText();

// Clears the screen (7 on 0), draws the bar on row 1 (80 spaces in 15 on 1),
// the rule on row 23 (80 upper half blocks in 1 on 0), the logo from column
// 10 on rows 7 to 12 and the title line centred on row 15, and keeps the
// finished screen in slot 1.
void ShowTitleScreen(TextUi& ui);
