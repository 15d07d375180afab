/*
 * Checks the plain ASCII drawing, first with a table of byte strings and the pages they should
 * give, then by calling the renderer repeatedly on one string to see where it stops.
 */
#include "viewer/ascii_render.h"

#include <gtest/gtest.h>

#include "tests/support/page_test_support.h"

namespace {

using namespace std::string_literals;

// In "a\tb\bc" the tab goes to column 9, b is drawn there, and the backspace lets c replace it.
// The s suffix on the NUL case keeps the length of the literal; without it the string would end at
// the NUL.
TEST(AsciiDrawing, TableOfFiles) {
  ExpectDrawCases(
      Emulation::Ascii,
      {
          {"lines end in CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, {{1, 1, 7}, {2, 2, 7}}},
          {"form feed clears the page", "old\r\nlines\r\n\fnew\r\n", {"new"}, {}},
          {"a lone line feed keeps the column", "ab\ncd", {"ab", "  cd"}, {}},
          {"blank lines between and none after", "a\r\n\r\n\r\nb\r\n\r\n\r\n", {"a", "", "", "b"}, {}},
          {"tab and backspace", "a\tb\bc", {"a       c"}, {}},
          {"NUL and bell draw nothing", "a\0\ab"s, {"ab"}, {}},
          {"control bytes and escapes are glyphs",
           "\x03\x1b[1m\x7f\xc4\xcd",
           {"\x03\x1b[1m\x7f\xc4\xcd"},
           {{2, 1, 7}}},
          {"Ctrl-Z ends the file", "ab\x1a\r\ncd", {"ab"}, {}},
          {"Ctrl-A draws nothing", "a\x01" "b", {"ab"}, {}},
          {"80 columns wrap to the next row", std::string(80, '=') + "\r\nx", {std::string(80, '='), "", "x"}, {}},
      });
}

TEST(AsciiDrawing, StopsAfterEachCtrlA) {
  VirtualPage page = MakeVirtualPage();
  const std::string bytes = "one\x01two\x01";
  std::size_t position = 0;
  EXPECT_EQ(DrawAscii(page, bytes, position), DrawStop::WaitForEnter);
  // Three letters and the Ctrl-A itself are used up, so the next call starts at "two".
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(RowText(page, 1), "one");
  EXPECT_EQ(DrawAscii(page, bytes, position), DrawStop::WaitForEnter);
  EXPECT_EQ(RowText(page, 1), "onetwo");
  // A Ctrl-A as the last byte still brings its own wait; the end is reported only by the call
  // after it.
  EXPECT_EQ(DrawAscii(page, bytes, position), DrawStop::End);
  EXPECT_EQ(position, bytes.size());
}

}  // namespace
