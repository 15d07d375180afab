#include "viewer/display_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "tests/support/page_test_support.h"
#include "viewer/terminal_output.h"

namespace {

TEST(DisplayView, FlavourFromTheFileName) {
  struct Case {
    const char* Name;
    std::optional<Emulation> Flavour;
  };
  const std::vector<Case> cases = {
      {"VESPERA.ASC", Emulation::Ascii},   {"vespera.ans", Emulation::Ansi},
      {"/srv/bbs/txt/Today.AvT", Emulation::Avatar}, {"C:\\RA\\TXT\\MAILIN.ANS", Emulation::Ansi},
      {"archive.ans.avt", Emulation::Avatar}, {"VESPERA.TXT", std::nullopt},
      {"VESPERA", std::nullopt},           {"ans", std::nullopt},
      {"dir.ans/file", std::nullopt},      {"dir.avt\\file", std::nullopt},
      {"VESPERA.ANSI", std::nullopt},      {"VESPERA.", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FlavourOfFileName(c.Name), c.Flavour) << c.Name;
  EXPECT_EQ(FlavourOfName("AsC"), Emulation::Ascii);
  EXPECT_EQ(FlavourOfName("ANS"), Emulation::Ansi);
  EXPECT_EQ(FlavourOfName("avt"), Emulation::Avatar);
  EXPECT_EQ(FlavourOfName("ansi"), std::nullopt);
  EXPECT_EQ(FlavourOfName(""), std::nullopt);
}

TEST(DisplayView, DrawsFromOneCtrlAToTheNext) {
  const std::vector<std::pair<Emulation, std::string>> files = {
      {Emulation::Ascii, "one\r\n\x01two\r\n\x01"},
      {Emulation::Ansi, "\x1b[1;33mone\r\n\x01\x1b[0;37mtwo\r\n\x01"},
      {Emulation::Avatar, "\x16\x01\x0eone\r\n\x01\x16\x01\x07two\r\n\x01"},
  };
  for (const auto& [flavour, bytes] : files) {
    SCOPED_TRACE(static_cast<int>(flavour));
    DisplayView view = MakeDisplayView(flavour, bytes);
    EXPECT_EQ(DrawNextPart(view), DrawStop::WaitForEnter);
    EXPECT_EQ(PageText(view.Page), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(DrawingDone(view));
    EXPECT_EQ(DrawNextPart(view), DrawStop::WaitForEnter);
    EXPECT_EQ(PageText(view.Page), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(PageCell(view.Page, 1, 2).Attr, 7);
    EXPECT_EQ(DrawNextPart(view), DrawStop::End);
    EXPECT_TRUE(DrawingDone(view));
  }
}

TEST(DisplayView, StopsBeforeAClearOfRowsNotYetShown) {
  const std::vector<std::pair<Emulation, std::string>> files = {
      {Emulation::Ascii, "\fone\r\n\ftwo\r\n\f\f"},
      {Emulation::Ansi, "\x1b[2Jone\r\n\x1b[2Jtwo\r\n\f\x1b[2J"},
      {Emulation::Avatar, "\fone\r\n\ftwo\r\n\f\f"},
  };
  for (const auto& [flavour, bytes] : files) {
    SCOPED_TRACE(static_cast<int>(flavour));
    DisplayView view = MakeDisplayView(flavour, bytes);
    // The opening clear finds an empty page and does not stop.
    EXPECT_EQ(DrawNextPart(view), DrawStop::BeforeClear);
    EXPECT_EQ(PageText(view.Page), (std::vector<std::string>{"one"}));
    const RowRange first = TakeRowsToShow(view.Page);
    EXPECT_EQ(first.First, 1);
    EXPECT_EQ(first.Last, 1);
    EXPECT_EQ(DrawNextPart(view), DrawStop::BeforeClear);
    EXPECT_EQ(PageText(view.Page), (std::vector<std::string>{"two"}));
    TakeRowsToShow(view.Page);
    // Two clears in a row: the second finds nothing to show.
    EXPECT_EQ(DrawNextPart(view), DrawStop::End);
    EXPECT_EQ(PageRows(view.Page), 0);
  }
  EXPECT_EQ(PageText(RenderDisplayFile(Emulation::Ansi, "one\x1b[2Jtwo")),
            (std::vector<std::string>{"two"}));
}

// The page's own bounds, which no input may break: the screen and a few
// finished rows.
void ExpectPageSound(const VirtualPage& page) {
  ASSERT_LT(PageRows(page), page.ScreenTop + PageScreenRows);
  ASSERT_LE(page.Finished.size(), FinishedRowsHeld + 8);
  ASSERT_GE(page.CursorColumn, 1);
  ASSERT_LE(page.CursorColumn, PageColumns);
  ASSERT_GE(page.CursorRow, page.ScreenTop);
  ASSERT_LT(page.CursorRow, page.ScreenTop + PageScreenRows);
}

std::string RandomBytes(std::mt19937& random, std::size_t size, std::string_view alphabet) {
  std::string bytes(size, '\0');
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> fromAlphabet(0, alphabet.empty() ? 0 : alphabet.size() - 1);
  for (char& byte : bytes) {
    byte = alphabet.empty() ? static_cast<char>(anyByte(random)) : alphabet[fromAlphabet(random)];
  }
  return bytes;
}

// Bytes that start or take part in codes, so that most of them form codes
// that are broken, cut off or out of range.
const std::string CodeBytes =
    "\x1b[;0123456789?ABCDHJKfmsu\x16\x19\x01\x02\x03\x04\x05\x06\x07\x08\x0a\x0c\x0d\xff\x80 ";

TEST(DisplayView, HostileInputStaysOnThePage) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = RandomBytes(random, 2000, round % 2 == 0 ? std::string_view() : CodeBytes);
    // A Ctrl-Z ends the file; most rounds go on to the end.
    if (round % 10 != 0) std::replace(bytes.begin(), bytes.end(), '\x1a', '\x1b');
    for (Emulation flavour : AllEmulations) {
      DisplayView view = MakeDisplayView(flavour, bytes);
      int steps = 0;
      while (DrawNextPart(view) != DrawStop::End) {
        ExpectPageSound(view.Page);
        TakeFinishedRows(view.Page);
        TakeRowsToShow(view.Page);
        ASSERT_LT(++steps, 4001);
      }
      ExpectPageSound(view.Page);
      ASSERT_TRUE(DrawingDone(view));
    }
  }
}

TEST(DisplayView, HugeAndEndlessCodesStayOnThePage) {
  std::string manyRepeats;
  for (int i = 0; i < 5000; ++i) manyRepeats += "\x19\xdb\xff";
  std::string farMoves;
  for (int i = 0; i < 2000; ++i) farMoves += "\x1b[99999B*\x1b[99999A\x1b[99999C*\x1b[99999D";
  std::string farPositions;
  for (int i = 0; i < 2000; ++i) farPositions += "\x16\x08\xff\xff*\x16\x04\x16\x06*";
  const std::vector<std::pair<Emulation, std::string>> files = {
      {Emulation::Avatar, manyRepeats},
      {Emulation::Ansi, farMoves},
      {Emulation::Avatar, farPositions},
      {Emulation::Ansi, "\x1b[" + std::string(200000, '9')},
      {Emulation::Ansi, "\x1b[" + std::string(200000, ';') + "31mx"},
      {Emulation::Ansi, std::string(100000, '\x1b')},
      {Emulation::Ascii, std::string(100000, '\n') + "x"},
      {Emulation::Avatar, std::string(100000, '\x16')},
  };
  for (const auto& [flavour, bytes] : files) {
    const VirtualPage page = RenderDisplayFile(flavour, bytes);
    ExpectPageSound(page);
  }
  // The far moves stop at the screen's edges: the down move at its row 25,
  // the forward move at column 80 of its top row, every time.
  const VirtualPage moved = RenderDisplayFile(Emulation::Ansi, farMoves);
  EXPECT_EQ(RowText(moved, 1), std::string(79, ' ') + "*");
  EXPECT_EQ(RowText(moved, 25), "*");
  EXPECT_EQ(PageRows(moved), 25);
  // Far positions address the corner of the screen, row 25 and column 80:
  // the character there moves the cursor on to the next row, which scrolls
  // the screen by one row each time.
  const VirtualPage positioned = RenderDisplayFile(Emulation::Avatar, farPositions);
  EXPECT_EQ(PageRows(positioned), 25 + 2000);
  EXPECT_EQ(RowText(positioned, 2024), " *" + std::string(77, ' ') + "*");
  EXPECT_EQ(RowText(positioned, 2025), " *");
  // Nothing is dropped below a long run of line feeds.
  const VirtualPage longPage = RenderDisplayFile(Emulation::Ascii, std::string(100000, '\n') + "x");
  EXPECT_EQ(PageRows(longPage), 100001);
  EXPECT_EQ(RowText(longPage, 100001), "x");
}

// Everything a view shows, as terminal lines, drawn through without waits.
std::string ShownLines(DisplayView& view) {
  std::string lines;
  for (;;) {
    const DrawStop stop = DrawNextPart(view);
    for (const FinishedRow& row : TakeFinishedRows(view.Page)) {
      for (std::int64_t i = 0; i < row.Count; ++i) lines += TerminalRow(row.Cells);
    }
    const RowRange rows = TakeRowsToShow(view.Page);
    lines += TerminalRows(view.Page, rows.First, rows.Last);
    if (stop == DrawStop::End) return lines;
  }
}

// A file read a block at a time shows what its bytes given whole show: the
// codes that the blocks cut in two go on in the next block.
TEST(DisplayView, AFileReadInBlocksShowsWhatItsBytesShow) {
  TempTree temp{"vesview_display_view"};
  std::mt19937 random(7);
  for (Emulation flavour : AllEmulations) {
    SCOPED_TRACE(static_cast<int>(flavour));
    std::string bytes = RandomBytes(random, 3 * DisplayBlockBytes + 777, CodeBytes);
    // Codes of every length across the first block's end.
    bytes.replace(DisplayBlockBytes - 3, 9, "\x16\x19\x04" "abcd\x02");
    bytes.replace(2 * DisplayBlockBytes - 5, 12, "\x1b[1;33;44mX");
    std::replace(bytes.begin(), bytes.end(), '\x1a', '\x1b');
    const std::filesystem::path file = temp.Root / "file";
    WriteFileBytes(file, bytes);
    DisplayView whole = MakeDisplayView(flavour, bytes);
    DisplayView read = MakeDisplayView(flavour, OpenFile(file.string(), ShareMode::ReadDenyNone));
    ASSERT_TRUE(read.Source.IsOpen());
    const std::string expected = ShownLines(whole);
    EXPECT_GT(expected.size(), 1000u);
    EXPECT_TRUE(ShownLines(read) == expected);
  }
}

}  // namespace
