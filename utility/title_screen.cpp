/*
 * Builds the screen that stays behind the menus out of texts with colour markups. ShowTitleScreen
 * paints the whole grid and then saves it; for each logo row it takes the text that LogoRow joins
 * from the letters' glyphs and hands it to WriteMarkup. WriteMarkup relies on MarkupAt to tell
 * colour changes from text and on HexDigitValue for their values. The glyphs are constant data;
 * what changes is the caller's grid and its save slot.
 */
#include "utility/title_screen.h"

#include <string>

#include "common/screen_text.h"
#include "common/version.h"
#include "utility/screen_slots.h"

namespace {

// The glyphs are outlined letters of single-line box-drawing characters,
// 8 columns and a blank one. Their strokes are white (F0) at the upper
// right and the lower left, turning light blue (90) and then blue (10)
// along the lines towards the other two corners, which makes them look
// embossed. Every row starts with the markup of its first stroke, so a
// glyph does not depend on the colour the glyph before it ended with.
constexpr LogoGlyph GlyphV = {{
    "[K10\xDA\xC4[K90\xBF  [KF0\xDA\xC4\xBF ",
    "[K10\xB3 \xB3  [K90\xB3 [KF0\xB3 ",
    "[K90\xB3 [K10\xB3  [K90\xB3 [KF0\xB3 ",
    "[KF0\xC0[K90\xBF\xC0[K10\xBF\xDA\xD9[K90\xDA\xD9 ",
    " [KF0\xC0[K90\xBF\xC0\xD9[K10\xDA\xD9  ",
    "  [KF0\xC0\xC4[K90\xC4\xD9   ",
}};

// Each row has to come to nine columns without its markups, trailing blanks included, or the
// letters to its right shift on that row alone: the third row here is 2 + 3 + 4. A hexadecimal
// escape runs on over any hexadecimal digit after it, so a stroke must not be followed directly by
// a digit or a letter from A to F.
constexpr LogoGlyph GlyphE = {{
    "[K10\xDA\xC4[K90\xC4\xC4[KF0\xC4\xC4\xC4\xBF ",
    "[K10\xB3 \xDA[K90\xC4\xC4\xC4[KF0\xC4\xD9 ",
    "[K90\xB3 [K10\xC0\xC4\xC4[K90\xBF   ",
    "[KF0\xB3 [K90\xDA[K10\xC4\xC4\xD9   ",
    "[KF0\xB3 [K90\xC0\xC4\xC4[K10\xC4\xC4\xBF ",
    "[KF0\xC0\xC4\xC4\xC4[K90\xC4\xC4[K10\xC4\xD9 ",
}};

constexpr LogoGlyph GlyphS = {{
    "[K10\xDA\xC4[K90\xC4\xC4[KF0\xC4\xC4\xC4\xBF ",
    "[K10\xB3 \xDA[K90\xC4\xC4\xC4[KF0\xC4\xD9 ",
    "[K90\xB3 [K10\xC0\xC4\xC4[K90\xC4\xC4[KF0\xBF ",
    "[KF0\xC0[K90\xC4\xC4[K10\xC4\xC4\xBF [K90\xB3 ",
    "[KF0\xDA\xC4[K90\xC4\xC4\xC4[K10\xD9 \xB3 ",
    "[KF0\xC0\xC4\xC4\xC4[K90\xC4\xC4[K10\xC4\xD9 ",
}};

constexpr LogoGlyph GlyphP = {{
    "[K10\xDA\xC4[K90\xC4\xC4[KF0\xC4\xC4\xBF  ",
    "[K10\xB3 \xDA[K90\xC4\xBF [KF0\xB3  ",
    "[K90\xB3 [K10\xC0\xC4\xD9 [K90\xB3  ",
    "[KF0\xB3 [K90\xDA[K10\xC4\xC4\xC4[K90\xD9  ",
    "[KF0\xB3 [K90\xB3      ",
    "[KF0\xC0\xC4\xD9      ",
}};

constexpr LogoGlyph GlyphA = {{
    "[K10\xDA\xC4[K90\xC4\xC4[KF0\xC4\xC4\xC4\xBF ",
    "[K10\xB3 \xDA[K90\xC4\xC4\xBF [KF0\xB3 ",
    "[K90\xB3 [K10\xC0\xC4\xC4[K90\xD9 [KF0\xB3 ",
    "[KF0\xB3 [K90\xDA[K10\xC4\xC4\xBF [K90\xB3 ",
    "[KF0\xB3 [K90\xB3  [K10\xB3 \xB3 ",
    "[KF0\xC0\xC4\xD9  [K90\xC0[K10\xC4\xD9 ",
}};

constexpr LogoGlyph GlyphR = {{
    "[K10\xDA\xC4[K90\xC4\xC4[KF0\xC4\xC4\xBF  ",
    "[K10\xB3 \xDA[K90\xC4\xBF [KF0\xB3  ",
    "[K90\xB3 [K10\xC0\xC4\xD9[K90\xDA\xD9  ",
    "[KF0\xB3 [K90\xDA[K10\xBF \xC0[K90\xBF  ",
    "[KF0\xB3 [K90\xB3\xB3  [K10\xB3  ",
    "[KF0\xC0\xC4\xD9\xC0[K90\xC4\xC4[K10\xD9  ",
}};
// Rows of no columns: a letter without a glyph vanishes from the logo and leaves no gap.
constexpr LogoGlyph BlankGlyph = {{"", "", "", "", "", ""}};

constexpr char UpperHalfBlock = static_cast<char>(223);

bool IsUpperHexDigit(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
}

}  // namespace

const LogoGlyph& LogoGlyphOf(char letter) {
  switch (letter) {
    case 'V':
      return GlyphV;
    case 'E':
      return GlyphE;
    case 'S':
      return GlyphS;
    case 'P':
      return GlyphP;
    case 'R':
      return GlyphR;
    case 'A':
      return GlyphA;
    default:
      return BlankGlyph;
  }
}

CountedString LogoRow(int r) {
  CountedString row;
  if (r < 1 || r > LogoRows) return row;
  for (char letter : LogoName) {
    row += LogoGlyphOf(letter)[static_cast<std::size_t>(r - 1)];
  }
  // Row 4 is the longest: 63 columns and 26 markups of 4 characters make 167, so the cut takes
  // nothing off the present logo.
  return row.substr(0, TextMax);
}

std::uint8_t HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return static_cast<std::uint8_t>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<std::uint8_t>(ch - 'A' + 10);
  return 0;
}

bool MarkupAt(std::string_view text, std::size_t i) {
  // The length test comes first, so all four characters exist before they are read. For "[K1" at
  // position 0 it asks whether 3 < 3 and fails, which leaves the bracket to be drawn as text.
  return i + 3 < text.size() && text[i] == '[' && text[i + 1] == 'K' &&
         IsUpperHexDigit(text[i + 2]) && IsUpperHexDigit(text[i + 3]);
}

void WriteMarkup(ScreenGrid& screen, int x, int y, std::string_view text) {
  text = text.substr(0, TextMax);
  int column = x;
  int fg = 7;
  int bg = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (MarkupAt(text, i)) {
      // The digits stand in the reverse order of an attribute byte: "[K1E" sets foreground 1 and
      // background 14, which the cell stores as E1.
      fg = HexDigitValue(text[i + 2]);
      bg = HexDigitValue(text[i + 3]);
      i += 4;
    } else {
      WriteAtColours(screen, column, y, fg, bg, text.substr(i, 1));
      ++column;
      ++i;
    }
  }
}

CountedString TitleLineText() {
  return "Vespera; Configuration Utility " + ProgramVersionText();
}

void ShowTitleScreen(TextUi& ui) {
  ScreenGrid& screen = ui.Screen;
  // The fill must come first, as it overwrites every cell, and SaveScreen last, since the slot has
  // to hold the finished picture.
  screen.Cells.fill(ScreenCell{' ', AttributeOf(7, 0)});
  WriteAtColours(screen, 1, TitleBarRow, TitleBarFg, TitleBarBg,
                 std::string(ScreenColumns, ' '));
  WriteAtColours(screen, 1, TitleRuleRow, 1, 0,
                 std::string(ScreenColumns, UpperHalfBlock));
  for (int r = 1; r <= LogoRows; ++r) {
    WriteMarkup(screen, LogoColumn, LogoFirstRow + r - 1, LogoRow(r));
  }
  WriteCentredAt(screen, 1, ScreenColumns, TitleLineRow, TitleLineText());
  SaveScreen(ui.Slots, screen, 1);
}
