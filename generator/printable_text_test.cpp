#include "generator/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTest, ControlBytesBecomeBlanksAndEveryOtherByteStays) {
  for (int code = 0; code < 256; ++code) {
    const std::string text = std::string("a") + static_cast<char>(code) + "z";
    const std::string expected = code < 32 ? "a z" : text;
    EXPECT_EQ(Printable(text), expected) << "code " << code;
  }
  EXPECT_EQ(Printable(""), "");
  // An escape sequence loses its escape, the AVATAR and DOS codes go.
  EXPECT_EQ(Printable(std::string("\x1b[2J\x16\x01\x0c\x01\x1a\r\n", 11)), " [2J       ");
}

}  // namespace
