/*
 * Checks the AVATAR drawing: attributes and repeats, cursor codes, codes that are passed over, and
 * the wait at a Ctrl-A. The first three tests are tables of bytes with the rows and cells (column,
 * row, attribute) they should leave. The last one calls the renderer twice with the same state and
 * position, as a caller does after a wait.
 */
#include "viewer/avatar_render.h"

#include <gtest/gtest.h>

#include "tests/support/page_test_support.h"

namespace {

using namespace std::string_literals;

// After a form feed the untouched cells keep attribute 3 even when another is set straight after,
// as column 20 of the title row shows. A repeat of 255 fills three rows of 80 and 15 cells of a
// fourth. Inside a repeat a byte loses its usual meaning: the form feed 0C is the count 12, giving
// twelve dashes.
TEST(AvatarDrawing, AttributesRepeatsAndClears) {
  ExpectDrawCases(
      Emulation::Avatar,
      {
          {"the generator's opening, a bright title",
           "\x16\x01\x07\x0c\r\n\x16\x01\x0eTitle\r\n\x16\x01\x0fw",
           {"", "Title", "w"},
           {{1, 2, 0x0E}, {1, 3, 0x0F}, {20, 2, 0x03}, {1, 1, 0x03}}},
          {"form feed clears and leaves attribute 3", "\x16\x01\x1f" "A\x0c" "B", {"B"}, {{1, 1, 0x03}}},
          {"colours carry over to the next line", "\x16\x01\x1c" "a\r\nb", {"a", "b"}, {{1, 2, 0x1C}}},
          {"an attribute with the top bit is the bright background", "\x16\x01\x9e" "x", {"x"}, {{1, 1, 0x9E}}},
          {"blink sets the top bit", "\x16\x01\x0e\x16\x02X", {"X"}, {{1, 1, 0x8E}}},
          {"a repeated character", "\x16\x01\x0c\x19\xc4\x05|", {"\xc4\xc4\xc4\xc4\xc4|"}, {{5, 1, 0x0C}}},
          {"a repeat of 255 runs over three rows",
           "\x19#\xff",
           {std::string(80, '#'), std::string(80, '#'), std::string(80, '#'), std::string(15, '#')},
           {}},
          {"a repeated control byte is a glyph", "\x19\x01\x03\x19\x0d\x02\x19\x1a\x01", {"\x01\x01\x01\x0d\x0d\x1a"}, {}},
          {"a repeat of 0 draws nothing", "a\x19x\x00" "b"s, {"ab"}, {}},
          {"the repeat count may be a form feed or Ctrl-A", "\x19-\x0c\x19=\x01", {"------------="}, {}},
      });
}

// In the move case a stands at row 2, column 5 and leaves the cursor in column 6; b goes one row
// up, c two down in column 7, d two back in column 6, and e two forward of column 7, in column 9.
// The column byte 50 hex is 80, from where a move right stays put, so b is drawn in the last
// column.
TEST(AvatarDrawing, CursorCodes) {
  ExpectDrawCases(
      Emulation::Avatar,
      {
          {"position row then column", "\x16\x08\x03\x0ax\x16\x08\x01\x01y", {"y", "", "         x"}, {}},
          {"position 0 is the first row and column", "ab\x16\x08\x00\x00z"s, {"zb"}, {}},
          {"up, down, left, right",
           "\x16\x08\x02\x05" "a\x16\x03" "b\x16\x04\x16\x04" "c\x16\x05\x16\x05" "d\x16\x06\x16\x06" "e",
           {"     b", "    a", "     dc e"},
           {}},
          {"moves stop at the edges", "\x16\x03\x16\x05" "a\x16\x08\x01\x50\x16\x06" "b", {"a" + std::string(78, ' ') + "b"}, {}},
          {"clear to the end of the line in the attribute in force",
           "abcdef\x16\x08\x01\x03\x16\x01\x20\x16\x07",
           {"ab"},
           {{2, 1, 0x07}, {3, 1, 0x20}, {80, 1, 0x20}}},
      });
}

// Skipping the right number of bytes matters because a wrong count would draw parameters as text
// or swallow the letter after them. The pattern repeat has a length byte, the pattern and a count:
// a length of 3 makes 5 bytes after the code. A code cut off by the end leaves nothing on the
// page, not even the bytes already read.
TEST(AvatarDrawing, OtherCodesAreSkippedSafely) {
  ExpectDrawCases(
      Emulation::Avatar,
      {
          {"scroll codes with their five parameters", "a\x16\x0a\x01\x02\x03\x04\x05" "b\x16\x0b\x01\x02\x03\x04\x05" "c", {"abc"}, {}},
          {"area codes with their parameters", "\x16\x0c\x41\x02\x03" "d\x16\x0d\x41x\x03\x04" "e", {"de"}, {}},
          {"insert and delete codes", "\x16\x09" "f\x16\x0eg", {"fg"}, {}},
          {"a pattern repeat with its pattern", "\x16\x19\x03xyz\x05" "c", {"c"}, {}},
          {"an unknown code with its code byte", "\x16Zq\x16\xffr", {"qr"}, {}},
          {"escape sequences are plain glyphs", "\x1b[1m", {"\x1b[1m"}, {{1, 1, 0x07}}},
          {"cut off after ^V", "ab\x16", {"ab"}, {}},
          {"cut off in the attribute", "ab\x16\x01", {"ab"}, {}},
          {"cut off in the position", "ab\x16\x08\x05", {"ab"}, {}},
          {"cut off in the pattern", "ab\x16\x19\x09xyz", {"ab"}, {}},
          {"cut off in the repeat", "ab\x19x", {"ab"}, {}},
          {"Ctrl-Z ends the file", "ab\x1a\x19x\x05", {"ab"}, {}},
      });
}

// Five bytes of value 1 occur here, and only the fifth stands outside a code.
TEST(AvatarDrawing, OnlyALoneCtrlAWaits) {
  VirtualPage page = MakeVirtualPage();
  AvatarState state;
  // The 1 of the attribute code and the repeated 1 are no waits.
  const std::string bytes = "\x16\x01\x01" "a\x19\x01\x01\x01" "b";
  std::size_t position = 0;
  EXPECT_EQ(DrawAvatar(page, state, bytes, position), DrawStop::WaitForEnter);
  // The second glyph comes from the repeat code, which draws character 1 once instead of waiting.
  EXPECT_EQ(RowText(page, 1), "a\x01");
  EXPECT_EQ(PageCell(page, 1, 1).Attr, 0x01);
  EXPECT_EQ(DrawAvatar(page, state, bytes, position), DrawStop::End);
  EXPECT_EQ(RowText(page, 1), "a\x01" "b");
}

}  // namespace
