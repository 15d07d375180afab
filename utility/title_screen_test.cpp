/*
 * Checks the markup drawing first and the logo and title screen built on it afterwards. The
 * parameterised cases draw short texts on a dotted grid and compare characters, attributes and the
 * neighbouring cells. MarkupWidth counts columns with the same MarkupAt that the drawing uses, and
 * the logo tests use it to measure glyphs and joined rows. The last test draws the complete screen
 * over foreign content and compares the saved slot with it.
 */
#include "utility/title_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "tests/support/param_name.h"
#include "tests/support/screen_cells.h"
#include "utility/screen_slots.h"

namespace {

// The number of screen columns the text takes: its characters without its
// markups (its first 255 characters, as WriteMarkup takes them).
int MarkupWidth(std::string_view text) {
  // The cut comes before the count, so a markup split by the limit counts as ordinary characters,
  // just as WriteMarkup would draw it.
  text = text.substr(0, 255);
  int width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (MarkupAt(text, i)) {
      i += 4;
    } else {
      ++width;
      ++i;
    }
  }
  return width;
}

ScreenGrid Dotted() {
  ScreenGrid screen;
  VideoSetup(screen);
  // Neither the dot nor the attribute 2C is among the values the tests expect to be drawn, so an
  // untouched cell stands out.
  screen.Cells.fill(ScreenCell{'.', 0x2C});
  return screen;
}

struct MarkupCase {
  const char* Name;
  std::string Text;
  std::string Drawn;                // the characters from column 5 on
  std::vector<std::uint8_t> Attrs;  // their attributes
};

// GoogleTest finds this function by its name and argument types, and prints the case's name in
// place of the struct's raw bytes.
void PrintTo(const MarkupCase& c, std::ostream* out) { *out << c.Name; }

class WriteMarkupTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(WriteMarkupTest, DrawsTextInTheColoursOfItsMarkups) {
  const MarkupCase& c = GetParam();
  ScreenGrid screen = Dotted();
  WriteMarkup(screen, 5, 3, c.Text);
  ASSERT_EQ(CharsAt(screen, 5, 3, static_cast<int>(c.Drawn.size())), c.Drawn);
  for (std::size_t i = 0; i < c.Attrs.size(); ++i) {
    EXPECT_EQ(ReadCell(screen, 5 + static_cast<int>(i), 3).Attr, c.Attrs[i]) << "column " << 5 + i;
  }
  // Nothing beyond the drawn characters, nothing before them.
  EXPECT_EQ(ReadCell(screen, 5 + static_cast<int>(c.Drawn.size()), 3).Char, '.');
  EXPECT_EQ(ReadCell(screen, 4, 3).Char, '.');
  // Checks the helper against the drawing itself, since the logo tests below rely on its widths.
  EXPECT_EQ(MarkupWidth(c.Text), static_cast<int>(c.Drawn.size()));
}

// Expected attributes hold the background in the high four bits: "[K34" is foreground 3 on
// background 4, so 43. In SecondOfTwoWins no character stands between the two markups, so the
// first one's colours reach no cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteMarkupTest,
    testing::Values(
        MarkupCase{"WhiteOnBlack", "[KF0A", "A", {0x0F}},
        MarkupCase{"BrightBackground", "[K1EA", "A", {0xE1}},
        MarkupCase{"StartsInGrey", "ab[K9Cc", "abc", {0x07, 0x07, 0xC9}},
        MarkupCase{"LowerCaseDigitIsText", "[Kf0A", "[Kf0A", {7, 7, 7, 7, 7}},
        MarkupCase{"OneDigitIsText", "[K1", "[K1", {7, 7, 7}},
        MarkupCase{"NothingAfterIsText", "x[K", "x[K", {7, 7, 7}},
        MarkupCase{"LetterAfterDigitIsText", "[K1G", "[K1G", {7, 7, 7, 7}},
        MarkupCase{"SecondOfTwoWins", "[K12[K34A", "A", {0x43}},
        MarkupCase{"ColourChangesMidText", "[K10ab[KF0cd", "abcd", {0x01, 0x01, 0x0F, 0x0F}},
        MarkupCase{"MarkupAtTheEndTakesNoColumn", "ab[K10", "ab", {7, 7}}),
    ValueName());

TEST(WriteMarkup, EveryCallStartsInGreyOnBlack) {
  ScreenGrid screen = Dotted();
  // This call ends with 15 on 1; colours carried over to the next call would show there as 1F
  // instead of 07.
  WriteMarkup(screen, 1, 1, "[KF1X");
  WriteMarkup(screen, 1, 2, "Y");
  EXPECT_EQ(ReadCell(screen, 1, 1).Attr, 0x1F);
  EXPECT_EQ(ReadCell(screen, 1, 2).Attr, 0x07);
}

TEST(WriteMarkup, RunsOnIntoTheNextRowPastColumn80) {
  ScreenGrid screen = Dotted();
  // The letters a and b take columns 79 and 80; c goes to column 81 of row 4, which is the cell of
  // column 1 on row 5.
  WriteMarkup(screen, 79, 4, "[K20abc");
  EXPECT_EQ(CharsAt(screen, 79, 4, 2), "ab");
  EXPECT_EQ(ReadCell(screen, 1, 5).Char, 'c');
  EXPECT_EQ(ReadCell(screen, 1, 5).Attr, 0x02);
}

TEST(HexDigitValue, DigitsAndCapitalsOnly) {
  const std::string digits = "0123456789ABCDEF";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(HexDigitValue(digits[i]), i) << digits[i];
  }
  // B3 is negative where char is signed and must still fall outside both ranges. The result 0 does
  // not tell a bad character from the digit 0, which is why WriteMarkup asks MarkupAt first.
  for (char other : {'a', 'f', 'G', ' ', '[', '\xB3'}) EXPECT_EQ(HexDigitValue(other), 0) << other;
}

TEST(Logo, GlyphsAreOutlinedLettersOfEvenRowsInTheThreeColours) {
  const std::set<unsigned char> strokes = {218, 191, 192, 217, 196, 179};
  const std::set<std::string> colours = {"[KF0", "[K90", "[K10"};
  for (char letter : LogoName) {
    const LogoGlyph& glyph = LogoGlyphOf(letter);
    const int width = MarkupWidth(glyph[0]);
    EXPECT_TRUE(width == 3 || width == 8 || width == 9) << letter << " is " << width << " wide";
    for (const std::string_view row : glyph) {
      EXPECT_EQ(MarkupWidth(row), width) << letter << ": " << row;
      bool coloured = false;
      for (std::size_t i = 0; i < row.size();) {
        if (MarkupAt(row, i)) {
          EXPECT_TRUE(colours.count(std::string(row.substr(i, 4)))) << letter << ": " << row;
          coloured = true;
          i += 4;
          continue;
        }
        // The box-drawing codes lie above 127, so as plain char they could be negative and match
        // nothing in the set.
        const auto ch = static_cast<unsigned char>(row[i]);
        if (ch != ' ') {
          EXPECT_TRUE(strokes.count(ch)) << letter << " has character " << int(ch);
          // A glyph never takes its colour from the glyph before it.
          EXPECT_TRUE(coloured) << letter << ": " << row;
        }
        ++i;
      }
    }
  }
  EXPECT_EQ(&LogoGlyphOf('E'), &LogoGlyphOf(LogoName[1]));
}

TEST(Logo, JoinedRowsFitBetweenColumns10And80) {
  for (int r = 1; r <= LogoRows; ++r) {
    const CountedString row = LogoRow(r);
    EXPECT_LE(row.size(), TextMax);
    int width = 0;
    for (char letter : LogoName) width += MarkupWidth(LogoGlyphOf(letter)[r - 1]);
    EXPECT_EQ(MarkupWidth(row), width) << "row " << r << " lost part of a glyph";
    // Seven letters of 9 columns make 63, so the logo ends in column 10 + 63 - 1 = 72.
    EXPECT_LE(LogoColumn + width - 1, ScreenColumns) << "row " << r;
  }
  EXPECT_EQ(LogoRow(0), "");
  EXPECT_EQ(LogoRow(7), "");
}

TEST(TitleScreen, BarLogoTitleAndRuleKeptInSlotOne) {
  TextUi ui;
  VideoSetup(ui.Screen);
  ClearScreenSlots(ui.Slots);
  ui.Screen.Cells.fill(ScreenCell{'#', 0x4E});
  ShowTitleScreen(ui);
  const ScreenGrid& screen = ui.Screen;

  for (int column = 1; column <= ScreenColumns; ++column) {
    EXPECT_EQ(ReadCell(screen, column, 1), (ScreenCell{' ', 0x1F})) << "bar, column " << column;
    EXPECT_EQ(ReadCell(screen, column, 23), (ScreenCell{223, 0x01})) << "rule, column " << column;
  }
  // The title line of 36 characters is centred: it starts in column 23.
  EXPECT_EQ(TitleLineText(), "Vespera; Configuration Utility v0.29");
  EXPECT_EQ(CharsAt(screen, 23, 15, 36), "Vespera; Configuration Utility v0.29");
  EXPECT_EQ(ReadCell(screen, 22, 15).Char, ' ');
  EXPECT_EQ(ReadCell(screen, 23, 15).Attr, CharClassColour('V'));

  // The logo: its strokes in rows 7 to 12 from column 10, in white, light
  // blue and blue on black; the rest of the screen cleared.
  std::set<std::uint8_t> logoAttrs;
  int strokes = 0;
  for (int row = 2; row <= 25; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const ScreenCell cell = ReadCell(screen, column, row);
      const bool inLogo = row >= 7 && row <= 12 && column >= 10;
      // The title line and the rule have their own checks above, as has row 1, where the loop does
      // not go.
      if (row == 15 || row == 23) continue;
      if (!inLogo || cell.Char == ' ') {
        EXPECT_EQ(cell.Char, ' ') << column << "," << row;
        continue;
      }
      ++strokes;
      logoAttrs.insert(cell.Attr);
    }
  }
  EXPECT_GT(strokes, 150);
  // Equality works in both directions: each of the three colours occurs and no other does. The
  // markup digits F0, 90 and 10 become the attributes 0F, 09 and 01.
  EXPECT_EQ(logoAttrs, (std::set<std::uint8_t>{0x0F, 0x09, 0x01}));
  EXPECT_EQ(ReadCell(screen, 10, 7).Char, 218);  // the V's top left corner

  // Asserted rather than expected, because the next line dereferences the slot; slot 1 has index
  // 0.
  ASSERT_TRUE(ScreenSlotReserved(ui.Slots, 1));
  EXPECT_EQ(*ui.Slots.Slot[0], screen.Cells);
}

}  // namespace
