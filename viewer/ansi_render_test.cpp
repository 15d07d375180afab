/*
 * Feeds ANSI byte strings to the renderer and checks the text and colours left on the page. The
 * first three tests are tables run through a shared helper: each row holds a title, the bytes, the
 * rows expected and some cells to check, given as column, row and attribute. The last two call the
 * renderer and its attribute function directly, for the stop at a Ctrl-A and the packing of
 * colours. Literals such as "\x1b" "7" are split because a hex escape takes every hex digit that
 * follows it.
 */
#include "viewer/ansi_render.h"

#include <gtest/gtest.h>

#include "tests/support/page_test_support.h"

namespace {

using namespace std::string_literals;

// ANSI numbers colours in another bit order than the PC attribute: 31 (red) is PC colour 4, 34
// (blue) is 1, 33 is 6 and 36 is 3, so 41 gives background 4 and the cell 0x47. Reverse exchanges
// the colours before bright is added: bright red on black becomes 0 + 8 on 4, or 0x48, and 27
// brings back 0x0C. In 1;38;5;200;31 the 5 belongs to the extended colour and must not turn blink
// on, which leaves 0x0C.
TEST(AnsiDrawing, Colours) {
  ExpectDrawCases(
      Emulation::Ansi,
      {
          {"the generator's opening, a bright title, back to grey",
           "\x1b[0;37;40m\x1b[2J\r\n\x1b[1;33mTitle\r\n\x1b[0;37mgrey",
           {"", "Title", "grey"},
           {{1, 2, 0x0E}, {5, 2, 0x0E}, {1, 3, 0x07}}},
          {"colours carry over to the next line",
           "\x1b[1;31mab\r\ncd\x1b[32me",
           {"ab", "cde"},
           {{1, 2, 0x0C}, {3, 2, 0x0A}}},
          {"bright white on blue", "\x1b[0;1;37;44mX", {"X"}, {{1, 1, 0x1F}}},
          {"every ANSI colour in PC order",
           "\x1b[30;47m0\x1b[34;40m1\x1b[32m2\x1b[36m3\x1b[31m4\x1b[35m5\x1b[33m6\x1b[37m7",
           {"01234567"},
           {{1, 1, 0x70}, {2, 1, 1}, {3, 1, 2}, {4, 1, 3}, {5, 1, 4}, {6, 1, 5}, {7, 1, 6}, {8, 1, 7}}},
          {"backgrounds in PC order",
           "\x1b[41ma\x1b[46mb\x1b[43mc",
           {"abc"},
           {{1, 1, 0x47}, {2, 1, 0x37}, {3, 1, 0x67}}},
          {"reverse swaps the colours, bright stays on the foreground",
           "\x1b[0;7mR\x1b[1;31mS\x1b[27mT",
           {"RST"},
           {{1, 1, 0x70}, {2, 1, 0x48}, {3, 1, 0x0C}}},
          {"blink is the bright background", "\x1b[5;32mB\x1b[25mC", {"BC"}, {{1, 1, 0x82}, {2, 1, 0x02}}},
          {"22 ends bright, 39 and 49 give the default colours",
           "\x1b[1;32ma\x1b[22mb\x1b[1;31;44mc\x1b[39;49md",
           {"abcd"},
           {{1, 1, 0x0A}, {2, 1, 0x02}, {3, 1, 0x1C}, {4, 1, 0x0F}}},
          {"an empty colour sequence resets", "\x1b[1;33;44ma\x1b[mb", {"ab"}, {{2, 1, 0x07}}},
          {"faint and other numbers change nothing; extended colours are passed over",
           "\x1b[0;2;37ma\x1b[1;38;5;200;31mb\x1b[38;2;1;5;5;34mc\x1b[4;9;53;32md",
           {"abcd"},
           {{1, 1, 0x07}, {2, 1, 0x0C}, {3, 1, 0x09}, {4, 1, 0x0A}}},
          {"form feed clears in the colours in force",
           "\x1b[44mold\r\n\fx",
           {"x"},
           {{1, 1, 0x17}, {9, 1, 0x17}, {1, 7, 0x17}}},
      });
}

// In the position case x lands on row 3, column 10; two up puts y at row 1, column 11, one down
// puts z at row 2, column 12, three back puts w at column 10, and the count of 0 moves up one, so
// v replaces y. Erasing to the start takes in the cursor's own cell: from column 4 it blanks
// columns 1 to 4, and g is then drawn in the fourth. A character in column 80 wraps at once, so
// the CR LF after it leaves an empty row.
TEST(AnsiDrawing, CursorAndErasing) {
  ExpectDrawCases(
      Emulation::Ansi,
      {
          {"cursor forward leaves a gap untouched",
           "\x1b[2J\x1b[1;33mab\x1b[6Ccd",
           {"ab      cd"},
           {{3, 1, 0x07}, {8, 1, 0x07}, {9, 1, 0x0E}}},
          {"a gap of spaces takes the colours", "\x1b[44mab   cd", {"ab   cd"}, {{4, 1, 0x17}}},
          {"forward stops at column 80", "\x1b[200Cx\r\ny", {std::string(79, ' ') + "x", "", "y"}, {}},
          {"position, up, down, back; no number moves one",
           "\x1b[3;10Hx\x1b[2Ay\x1b[Bz\x1b[3Dw\x1b[0Av",
           {"          v", "         w z", "         x"},
           {}},
          {"position defaults", "abc\r\n\x1b[Hx\x1b[;5Hy\x1b[2;Hz", {"xbc y", "z"}, {}},
          {"f positions as H does", "\x1b[2;3fq", {"", "  q"}, {}},
          {"save and restore", "ab\x1b[sXYZ\x1b[uQ\x1b" "7\r\nR\x1b" "8S", {"abQSZ", "R"}, {}},
          {"2J clears and homes", "abc\r\ndef\x1b[2Jx", {"x"}, {}},
          {"erase to the end of the line", "abcdef\x1b[1;3H\x1b[41m\x1b[K", {"ab"}, {{2, 1, 0x07}, {3, 1, 0x47}, {80, 1, 0x47}}},
          {"erase to the start and the whole line", "abcdef\x1b[3D\x1b[1Kg\r\nhij\x1b[2K", {"   gef", ""}, {}},
          {"erase below and above", "1\r\n2\r\n3\r\n4\x1b[2;1H\x1b[J", {"1", "", "", ""}, {}},
          {"erase above", "1\r\n2\r\n3\x1b[2;1H\x1b[1J", {"", "", "3"}, {}},
          {"a line of 80 then CR LF leaves an empty row", std::string(80, '-') + "\r\nx", {std::string(80, '-'), "", "x"}, {}},
      });
}

// The letters a to j stand between sequences that must leave no trace, neither a glyph nor a
// colour: the 1 in the private "ESC [ > 0 ; 1 m" must not brighten j. Where a byte breaks a
// sequence off, it has to be handled as if no sequence had come before it, so a line end still
// ends the line, an ESC starts anew, and after the intermediate space "1m" is drawn as text.
TEST(AnsiDrawing, UnknownAndBrokenSequencesAreNeverDrawn) {
  ExpectDrawCases(
      Emulation::Ansi,
      {
          {"unknown sequences are skipped whole",
           "a\x1b[?25lb\x1b[=7hc\x1b[5 qd\x1b[1Ze\x1b(Bf\x1b" "cg\x1b[3Jh\x1b[5Ki\x1b[>0;1mj",
           {"abcdefghij"},
           {{10, 1, 0x07}}},
          {"a sequence broken off by a line end", "a\x1b[12\r\nb", {"a", "b"}, {}},
          {"a sequence broken off by another", "a\x1b[3\x1b[1;32mb", {"ab"}, {{2, 1, 0x0A}}},
          {"a sequence broken off by a high byte", "a\x1b[1\xdb" "b", {"a\xdb" "b"}, {}},
          {"ESC before a control byte is dropped alone", "a\x1b\r\nb", {"a", "b"}, {}},
          {"cut off at the end", "ab\x1b[1;3", {"ab"}, {}},
          {"ESC at the end", "ab\x1b", {"ab"}, {}},
          {"ESC [ at the end", "ab\x1b[", {"ab"}, {}},
          {"huge numbers stay on the screen: row 25, column 80",
           "x\x1b[99999999999999999999;1Hy\x1b[1;1H\x1b[99999999999999999999Cz",
           [] {
             // Twenty digits do not fit an int, so the numbers have to be limited while they are
             // read. The row becomes 25, where y stands, and the forward move ends at column 80,
             // where z follows x and 78 blanks.
             std::vector<std::string> rows(25, "");
             rows.front() = "x" + std::string(78, ' ') + "z";
             rows.back() = "y";
             return rows;
           }(),
           {}},
          {"parameters after intermediates break the sequence", "a\x1b[ 1mb", {"a1mb"}, {}},
      });
}

// A Ctrl-A in the middle of a sequence both breaks it off and counts as a wait. The second call
// goes on from the same position and state.
TEST(AnsiDrawing, CtrlAInsideASequenceStillWaits) {
  VirtualPage page = MakeVirtualPage();
  AnsiState state;
  const std::string bytes = "a\x1b[1\x01" "b";
  std::size_t position = 0;
  EXPECT_EQ(DrawAnsi(page, state, bytes, position), DrawStop::WaitForEnter);
  EXPECT_EQ(RowText(page, 1), "a");
  EXPECT_EQ(DrawAnsi(page, state, bytes, position), DrawStop::End);
  EXPECT_EQ(RowText(page, 1), "ab");
  // The 1 read before the break was never applied, so b is not bright.
  EXPECT_EQ(PageCell(page, 2, 1).Attr, 0x07);
}

TEST(AnsiDrawing, AttributeOfTheState) {
  struct Case {
    AnsiColours State;
    std::uint8_t Attr;
  };
  // The fields are foreground, background, bright, blink and reverse. For 2 on 5 with all three
  // flags set, the exchange gives 5 on 2, bright makes the foreground 13 and blink the background
  // 10, hence 0xAD.
  const std::vector<Case> cases = {
      {{7, 0, false, false, false}, 0x07}, {{6, 1, true, false, false}, 0x1E},
      {{2, 5, false, true, false}, 0xD2},  {{2, 5, true, true, true}, 0xAD},
      {{7, 0, false, false, true}, 0x70},
  };
  // The cast makes a failure print a number, since an 8-bit value would be printed as a character.
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(AnsiAttribute(c.State)), c.Attr);
}

}  // namespace
