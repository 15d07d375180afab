/*
 * Compares the web page's strings with the exact markup expected: coloured rows, the head and the
 * fixed parts, escaped text, and the colour conversions in both directions. The rows are first
 * drawn from ANSI bytes with RenderDisplayFile, so a change in the drawing can fail these tests as
 * well as one in the markup.
 */
#include "viewer/html_output.h"

#include <gtest/gtest.h>

#include <string>

#include "viewer/display_view.h"
#include "viewer/pc_colours.h"

namespace {

TEST(HtmlOutput, RowsAreColouredSpansOfGlyphs) {
  const VirtualPage page = RenderDisplayFile(
      Emulation::Ansi, "\x1b[1;33mTitle\x1b[0;31;44m <&>\"\r\n\r\n\xc4\xdb\x1b[6Cx   ");
  // Bold 33 is PC colour 14, and 31 on 44 is PC red 4 on blue 1. The move six columns forward
  // writes nothing, so those cells keep grey on black and split the blue row into three spans.
  EXPECT_EQ(HtmlRows(page, 1, PageRows(page)),
            "<span class=\"f14 b0\">Title</span><span class=\"f4 b1\"> &lt;&amp;&gt;&quot;</span>\n"
            "\n"
            "<span class=\"f4 b1\">\u2500\u2588</span><span class=\"f7 b0\">      </span>"
            "<span class=\"f4 b1\">x   </span>\n");  // blanks on blue show
}

TEST(HtmlOutput, PageStandsAlone) {
  const std::string start = HtmlPageStart("VESPERA.ANS & <more>");
  // With 0 as its position, rfind looks only at the very start of the string.
  EXPECT_EQ(start.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(start.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(start.find("<title>VESPERA.ANS &amp; &lt;more&gt;</title>"), std::string::npos);
  EXPECT_NE(start.find("monospace"), std::string::npos);
  EXPECT_NE(start.find("width:80ch"), std::string::npos);
  // Each of these would be a sign that the page loads something from elsewhere or runs a script.
  for (const char* outside : {"http", "src=", "<link", "url(", "@import", "<script"}) {
    EXPECT_EQ(start.find(outside), std::string::npos) << outside;
  }
  // Every colour class with the adapter's shade.
  const std::vector<std::pair<std::string, std::string>> shades = {
      {".f0{color:#000000}", ".b0{background:#000000}"},
      {".f6{color:#aa5500}", ".b6{background:#aa5500}"},
      {".f9{color:#5555ff}", ".b9{background:#5555ff}"},
      {".f14{color:#ffff55}", ".b14{background:#ffff55}"},
      {".f15{color:#ffffff}", ".b15{background:#ffffff}"},
  };
  for (const auto& [fore, back] : shades) {
    EXPECT_NE(start.find(fore), std::string::npos) << fore;
    EXPECT_NE(start.find(back), std::string::npos) << back;
  }
  // The line feed after the start tag is eaten by the browser, so a blank
  // first row still counts.
  EXPECT_EQ(HtmlScreenStart(), "<pre class=\"screen\">\n");
  EXPECT_EQ(HtmlScreenEnd(), "</pre>\n");
  EXPECT_EQ(HtmlPageEnd(), "</body>\n</html>\n");
}

TEST(HtmlOutput, EscapedText) {
  struct Case {
    std::string Text, Escaped;
  };
  // FF can't begin a UTF-8 sequence and C3 lacks its second byte, so each gives a replacement of
  // its own. The explicit length 5 keeps the NUL and the x in the text.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad\xff\xc3", "bad\uFFFD\uFFFD"},
      {std::string("nul\0x", 5), "nul\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlEscaped(c.Text), c.Escaped) << c.Text;
}

TEST(PcColours, AnsiNumbersAndShades) {
  const int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(AnsiColourOf(pc), ansiOfPc[pc % 8]) << pc;
    // The ANSI number has no bright bit, so the way back gives only the dark colour: 12 becomes 1,
    // and 1 becomes 4.
    EXPECT_EQ(PcColourOfAnsi(AnsiColourOf(pc)), pc % 8) << pc;
    EXPECT_EQ(SgrForeground(pc), (pc < 8 ? 30 : 90) + ansiOfPc[pc % 8]) << pc;
    EXPECT_EQ(SgrBackground(pc), (pc < 8 ? 40 : 100) + ansiOfPc[pc % 8]) << pc;
  }
  EXPECT_EQ(PcColourRgb(6), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(PcColourRgb(7), (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(PcColourRgb(8), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(PcColourRgb(12), (Rgb{0xFF, 0x55, 0x55}));
}

}  // namespace
