/*
 * Checks the painter by playing its bytes into FakeTerminal, a model of a terminal, and comparing
 * the cells, colours and cursor that result with the grid. Feed splits the bytes into sequences
 * and glyphs, Csi and Sgr change the model's state, and Print fills a cell and counts the write.
 * The counts show what was sent again needlessly, which the picture alone cannot show. CapsToTry
 * runs the main tests over several sets of capabilities; other tests compare the bytes themselves.
 */
#include "common/host/terminal_paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/host/terminal_caps.h"

namespace {

// A small terminal of 80 x 25 that understands the sequences the painter
// may send (cursor moves, colours, clearing, cursor visibility and style,
// the alternate screen) and counts what is written into each cell.
struct FakeCell {
  std::string Glyph = " ";
  int Fg = -1;  // terminal colour 0 to 15, -1 the default
  int Bg = -1;
  bool Bold = false;
  int Writes = 0;
};

struct FakeTerminal {
  std::vector<FakeCell> Cells = std::vector<FakeCell>(ScreenCellCount);
  int Row = 0;
  int Column = 0;
  // Set after a glyph in the last column: the cursor stays there, and only the next glyph moves it
  // to the following row.
  bool PendingWrap = false;
  bool Scrolled = false;
  int Fg = -1;
  int Bg = -1;
  bool Bold = false;
  bool CursorShown = true;
  int CursorStyle = 0;
  bool Alternate = false;
  // What the model does not know is collected here, so a test can fail on a stray sequence instead
  // of passing over it.
  std::vector<std::string> NotUnderstood;
};

std::vector<int> Parameters(const std::string& text) {
  std::vector<int> values;
  std::string number;
  // The added ";" closes the last number. "1;31" gives {1, 31}, "?25" gives {25}, and an empty
  // text gives {0}, so the result has at least one value and callers may read the first unchecked.
  for (char c : text + ";") {
    if (c == ';') {
      values.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else if (c >= '0' && c <= '9') {
      number += c;
    }
  }
  return values;
}

void Sgr(FakeTerminal& t, const std::vector<int>& values) {
  for (int v : values) {
    // A sequence without parameters arrives as {0} and so turns everything off, as on a real
    // terminal.
    if (v == 0) {
      t.Fg = t.Bg = -1;
      t.Bold = false;
    } else if (v == 1) {
      t.Bold = true;
    } else if (v >= 30 && v <= 37) {
      t.Fg = v - 30;
    } else if (v >= 90 && v <= 97) {
      t.Fg = v - 90 + 8;
    } else if (v >= 40 && v <= 47) {
      t.Bg = v - 40;
    } else if (v >= 100 && v <= 107) {
      t.Bg = v - 100 + 8;
    } else {
      // Colours chosen by index or by RGB value (38 and 48) end here too; the model knows only the
      // 16 direct ones.
      t.NotUnderstood.push_back("SGR " + std::to_string(v));
    }
  }
}

void Csi(FakeTerminal& t, const std::string& params, char intermediate,
         char final) {
  const bool isPrivate = !params.empty() && params[0] == '?';
  const std::vector<int> values = Parameters(params);
  if (final == 'H' && !isPrivate && intermediate == 0) {
    // A missing or zero parameter counts as 1: the bare "H" gives {0}, which is raised to 1 and
    // becomes row 0. The move also cancels a wrap that is waiting.
    t.Row = std::max(values.size() > 0 ? values[0] : 1, 1) - 1;
    t.Column = std::max(values.size() > 1 ? values[1] : 1, 1) - 1;
    t.PendingWrap = false;
  } else if (final == 'J' && (values[0] == 0 || values[0] == 2)) {
    const int from = values[0] == 2 ? 0 : t.Row * ScreenColumns + t.Column;
    // Erased cells return to the default colours and a write count of 0, whatever background is
    // set, so writes are counted from the last clear.
    for (int i = from; i < ScreenCellCount; ++i) t.Cells[i] = FakeCell{};
  } else if (final == 'm') {
    Sgr(t, values);
  } else if ((final == 'h' || final == 'l') && isPrivate) {
    // Private modes other than these two pass without a note, since entries may set more of them
    // along with the cursor.
    if (values[0] == 25) t.CursorShown = final == 'h';
    if (values[0] == 1049) t.Alternate = final == 'h';
  } else if ((final == 'h' || final == 'l') && values[0] == 34) {
    // cursor visibility variant of some terminals: no effect here
  } else if (final == 'c' && isPrivate) {
    // the Linux console's cursor size
  } else if (final == 'q' && intermediate == ' ') {
    t.CursorStyle = values[0];
  } else if (final == 't') {
    // window title stack
  } else {
    t.NotUnderstood.push_back("CSI " + params + intermediate + final);
  }
}

void Print(FakeTerminal& t, const std::string& glyph) {
  if (t.PendingWrap) {
    t.PendingWrap = false;
    t.Column = 0;
    if (++t.Row == ScreenRows) {
      // Scrolling is only noted; the cells stay where they are, and the glyph goes to the start of
      // the last row.
      t.Scrolled = true;
      t.Row = ScreenRows - 1;
    }
  }
  FakeCell& cell = t.Cells[static_cast<std::size_t>(t.Row * ScreenColumns + t.Column)];
  cell.Glyph = glyph;
  cell.Fg = t.Fg;
  cell.Bg = t.Bg;
  cell.Bold = t.Bold;
  ++cell.Writes;
  if (t.Column == ScreenColumns - 1) {
    t.PendingWrap = true;
  } else {
    ++t.Column;
  }
}

void Feed(FakeTerminal& t, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      std::string params;
      char intermediate = 0;
      while (i < bytes.size()) {
        const char p = bytes[i];
        if ((p >= '0' && p <= '9') || p == ';' || p == '?') {
          params += p;
        } else if (p >= 0x20 && p <= 0x2F) {
          intermediate = p;
        } else {
          break;
        }
        ++i;
      }
      // The loop stopped on the final byte, which is used up here. A sequence cut off at the end
      // of the bytes is dropped without a note.
      if (i < bytes.size()) Csi(t, params, intermediate, bytes[i++]);
    } else if (c == 0x1B && i + 2 < bytes.size() && bytes[i + 1] == '(') {
      i += 3;  // character set choice
    } else if (c == 0x0F) {
      ++i;  // shift in
    } else if (c < 0x20 || c == 0x7F) {
      // The grid may hold character codes below 32 and 127, which must go out as glyphs; one sent
      // raw is caught here.
      t.NotUnderstood.push_back("control " + std::to_string(c));
      ++i;
    } else {
      std::size_t used = 1;
      if (!DecodeUtf8(bytes.substr(i), used)) {
        t.NotUnderstood.push_back("bad UTF-8");
        // One byte is used up even when decoding failed, so the loop always moves on.
        used = 1;
      }
      Print(t, std::string(bytes.substr(i, used)));
      i += used;
    }
  }
}

// Written out here instead of asking AnsiColourOf, so that a mistake in that function shows up. It
// exchanges 1 with 4 and 3 with 6.
constexpr int TerminalColourOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string GlyphOf(std::uint8_t code) {
  std::string out;
  // This is the function the painter uses as well, so comparisons with it test which glyph lands
  // where, not the code page table.
  AppendCp437Glyph(out, code);
  return out;
}

// Whether the fake terminal shows exactly what the grid holds.
::testing::AssertionResult ShowsGrid(const FakeTerminal& t, const ScreenGrid& grid,
                                     const TerminalCaps& caps) {
  for (int i = 0; i < ScreenCellCount; ++i) {
    const ScreenCell cell = grid.Cells[static_cast<std::size_t>(i)];
    const FakeCell& shown = t.Cells[static_cast<std::size_t>(i)];
    const int fg = cell.Attr & 15;
    const int bg = cell.Attr >> 4;
    // Attribute 0x9E has foreground 14, wanted as 3 + 8 = 11, and background 9, wanted as 4 + 8 =
    // 12. With BrightByBold it is 3 with bold on 4, the bright background being lost.
    int wantFg = TerminalColourOf[fg & 7] + (fg >= 8 ? 8 : 0);
    int wantBg = TerminalColourOf[bg & 7] + (bg >= 8 ? 8 : 0);
    bool wantBold = false;
    if (caps.BrightByBold) {
      wantFg = TerminalColourOf[fg & 7];
      wantBg = TerminalColourOf[bg & 7];
      wantBold = fg >= 8;
    }
    if (shown.Glyph != GlyphOf(cell.Char) || shown.Fg != wantFg ||
        shown.Bg != wantBg || shown.Bold != wantBold) {
      return ::testing::AssertionFailure()
             << "cell " << i << " (column " << i % 80 + 1 << ", row "
             << i / 80 + 1 << "): char " << int(cell.Char) << " attr "
             << int(cell.Attr) << " shown as '" << shown.Glyph << "' fg "
             << shown.Fg << " bg " << shown.Bg << " bold " << shown.Bold;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every character and every attribute somewhere on the screen.
ScreenGrid BusyGrid() {
  ScreenGrid grid;
  VideoSetup(grid);
  for (int i = 0; i < ScreenCellCount; ++i) {
    // As 7 is odd, i * 7 modulo 256 takes all 256 values in each run of 256 cells; the 2000 cells
    // therefore hold every character and every attribute, though not every pair.
    grid.Cells[static_cast<std::size_t>(i)] = {
        static_cast<std::uint8_t>(i % 256),
        static_cast<std::uint8_t>((i * 7) % 256)};
  }
  return grid;
}

TerminalCaps EightColourCaps() {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.BrightByBold = true;
  // Gives each bright colour the sequence of its dark one, as an eight-colour entry of terminfo
  // would, without needing such an entry.
  for (int n = 0; n < 8; ++n) {
    caps.Foreground[n + 8] = caps.Foreground[n];
    caps.Background[n + 8] = caps.Background[n];
  }
  return caps;
}

std::vector<std::pair<std::string, TerminalCaps>> CapsToTry() {
  std::vector<std::pair<std::string, TerminalCaps>> all = {
      {"built-in", AnsiTerminalCaps()}, {"eight colours", EightColourCaps()}};
  for (const char* name : {"xterm-256color", "xterm", "screen", "linux"}) {
    // A name terminfo does not know still gives capabilities, those of AnsiTerminalCaps, so the
    // tests then repeat the built-in case.
    if (auto caps = TerminalCapsFor(name, false)) all.emplace_back(name, *caps);
  }
  return all;
}

TEST(PaintGrid, FirstPaintShowsEveryCellAndTheCursor) {
  for (const auto& [name, caps] : CapsToTry()) {
    SCOPED_TRACE(name);
    ScreenGrid grid = BusyGrid();
    PlaceCursor(grid, 5, 10);
    TerminalPainter painter = MakeTerminalPainter(caps);
    std::string out;
    PaintGrid(painter, grid, out);

    FakeTerminal t;
    // The screen starts full of foreign text, so a cell that is neither cleared nor painted cannot
    // pass for a blank one.
    for (FakeCell& cell : t.Cells) cell.Glyph = "old";
    Feed(t, out);
    EXPECT_TRUE(t.NotUnderstood.empty()) << t.NotUnderstood.front();
    // The glyph at the bottom right leaves a wrap waiting, and the cursor move that follows
    // cancels it; one more glyph there would scroll.
    EXPECT_FALSE(t.Scrolled);
    EXPECT_TRUE(ShowsGrid(t, grid, caps));
    EXPECT_EQ(t.Row, 9);
    EXPECT_EQ(t.Column, 4);
    EXPECT_TRUE(t.CursorShown);
  }
}

TEST(PaintGrid, LaterPaintsSendOnlyTheChangedCells) {
  for (const auto& [name, caps] : CapsToTry()) {
    SCOPED_TRACE(name);
    ScreenGrid grid = BusyGrid();
    TerminalPainter painter = MakeTerminalPainter(caps);
    std::string out;
    PaintGrid(painter, grid, out);
    FakeTerminal t;
    Feed(t, out);
    // Only the writes of the later paint are to count.
    for (FakeCell& cell : t.Cells) cell.Writes = 0;

    out.clear();
    PaintGrid(painter, grid, out);
    EXPECT_EQ(out, "") << "nothing changed";

    const ScreenGrid before = grid;
    // The text covers columns 78 to 80 of row 3 and columns 1 and 2 of row 4, five cells.
    WriteAtColours(grid, 78, 3, 14, 1, "Hello");  // wraps into row 4
    WriteAt(grid, 1, 25, 0x4F, "\xC9\xCD\xBB");
    grid.Cells[CellIndex(40, 12)].Attr ^= 0x80;   // colour only
    // Writes into a cell what it already holds. The painter compares values, so this must send
    // nothing.
    WriteAt(grid, 10, 10, before.Cells[CellIndex(10, 10)].Attr,
            std::string(1, static_cast<char>(before.Cells[CellIndex(10, 10)].Char)));
    out.clear();
    PaintGrid(painter, grid, out);
    Feed(t, out);

    EXPECT_TRUE(t.NotUnderstood.empty());
    EXPECT_TRUE(ShowsGrid(t, grid, caps));
    int changed = 0;
    for (int i = 0; i < ScreenCellCount; ++i) {
      const bool differs = !(grid.Cells[i] == before.Cells[i]);
      changed += differs ? 1 : 0;
      // Exactly one write is wanted for a changed cell, so a cell painted twice fails as well.
      EXPECT_EQ(t.Cells[i].Writes, differs ? 1 : 0) << "cell " << i;
    }
    // Five cells of "Hello", three on row 25 and the one whose colour alone changed.
    EXPECT_EQ(changed, 9);
  }
}

TEST(PaintGrid, CursorIsHiddenShownMovedAndShaped) {
  ScreenGrid grid;
  VideoSetup(grid);
  const TerminalCaps caps = AnsiTerminalCaps();
  TerminalPainter painter = MakeTerminalPainter(caps);
  FakeTerminal t;
  std::string out;
  PaintGrid(painter, grid, out);
  Feed(t, out);

  SetCursorVisible(grid, false);
  out.clear();
  PaintGrid(painter, grid, out);
  // The entire output is compared: hiding the cursor must bring no move, style or colour with it.
  EXPECT_EQ(out, caps.HideCursor);

  struct Step {
    CursorShape Shape;
    int Column, Row, Style;
  };
  // The last number is the parameter of the style sequence in AnsiTerminalCaps. The steps share
  // one painter, so each starts from the cursor the step before left; the first also has to show
  // it again.
  const Step steps[] = {
      {{4, 7}, 20, 7, 5},   // insert: bar
      {{0, 7}, 21, 7, 1},   // overwrite: block
      {{6, 7}, 1, 23, 0},   // normal: the terminal's own
  };
  for (const Step& s : steps) {
    grid.Cursor = s.Shape;
    PlaceCursor(grid, s.Column, s.Row);
    out.clear();
    PaintGrid(painter, grid, out);
    Feed(t, out);
    EXPECT_TRUE(t.CursorShown);
    EXPECT_EQ(t.CursorStyle, s.Style);
    EXPECT_EQ(t.Row + 1, s.Row);
    EXPECT_EQ(t.Column + 1, s.Column);
  }
  SetCursorVisible(grid, false);
  out.clear();
  PaintGrid(painter, grid, out);
  Feed(t, out);
  EXPECT_FALSE(t.CursorShown);
  EXPECT_TRUE(t.NotUnderstood.empty());
}

TEST(CursorStyleOf, ShapesOfColourAndMonochromeAdapters) {
  struct Case {
    CursorShape Shape;
    bool Colour;
    CursorStyle Style;
  };
  // The limit is one line above the last, 6 with colour and 12 without. A cursor thinner than the
  // normal one, such as 7-7, is still the default.
  const Case cases[] = {
      {{6, 7}, true, CursorStyle::Default},  {{4, 7}, true, CursorStyle::Bar},
      {{0, 7}, true, CursorStyle::Block},    {{7, 7}, true, CursorStyle::Default},
      {{12, 13}, false, CursorStyle::Default}, {{8, 13}, false, CursorStyle::Bar},
      {{0, 13}, false, CursorStyle::Block},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorStyleOf(c.Shape, c.Colour), c.Style)
        << int(c.Shape.Start) << "-" << int(c.Shape.End);
  }
}

TEST(PaintGrid, EightColourTerminalTurnsBoldOffWhenTheColourDarkens) {
  const TerminalCaps caps = EightColourCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  // The neighbours cover the changes of bold: 0x0F to 0x07 turns it off, 0x07 to 0x1F on, 0x1F to
  // 0x09 keeps it while both colours change, and 0x09 to 0xE1 drops it along with a new
  // background. From 0x01 to 0x8F bold comes on and the background stays, as 8 has the sequence of
  // 0.
  const std::uint8_t attributes[] = {0x0F, 0x07, 0x1F, 0x09, 0xE1, 0x01, 0x8F};
  for (int i = 0; i < 7; ++i) grid.Cells[i] = {'x', attributes[i]};
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string out;
  PaintGrid(painter, grid, out);
  FakeTerminal t;
  Feed(t, out);
  EXPECT_TRUE(ShowsGrid(t, grid, caps));
}

TEST(PaintGrid, BottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
  TerminalCaps caps = AnsiTerminalCaps();
  caps.LastCellScrolls = true;
  ScreenGrid grid;
  VideoSetup(grid);
  for (ScreenCell& cell : grid.Cells) cell = {'x', 0x1F};
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string out;
  PaintGrid(painter, grid, out);
  FakeTerminal t;
  Feed(t, out);
  for (int i = 0; i < ScreenCellCount - 1; ++i) {
    ASSERT_EQ(t.Cells[i].Writes, 1) << "cell " << i;
  }
  // The model would only hold a wrap in wait here, not scroll, so the write count is what shows
  // that the cell was left out.
  EXPECT_EQ(t.Cells[ScreenCellCount - 1].Writes, 0);
}

TEST(PaintGrid, ForgottenPaintDrawsEverythingAgain) {
  const TerminalCaps caps = AnsiTerminalCaps();
  const ScreenGrid grid = BusyGrid();
  TerminalPainter painter = MakeTerminalPainter(caps);
  std::string first;
  PaintGrid(painter, grid, first);
  ForgetPainted(painter);
  std::string again;
  PaintGrid(painter, grid, again);
  // The painter still holds the grid's cells in Shown, so equal bytes prove that they were ignored
  // and that colours, position and cursor style were all sent anew.
  EXPECT_EQ(again, first);

  FakeTerminal t;
  // The model has seen none of the first paint, so the second must be complete in itself.
  Feed(t, again);
  EXPECT_TRUE(ShowsGrid(t, grid, caps));
}

TEST(PaintGrid, OnATerminalOf24RowsRow25IsNeverPainted) {
  for (const bool lastCellScrolls : {false, true}) {
    SCOPED_TRACE(lastCellScrolls ? "the last cell scrolls" : "delayed wrap");
    TerminalCaps caps = AnsiTerminalCaps();
    caps.LastCellScrolls = lastCellScrolls;
    ScreenGrid grid;
    VideoSetup(grid);
    for (ScreenCell& cell : grid.Cells) cell = {'x', 0x1F};
    PlaceCursor(grid, 10, 25);
    TerminalPainter painter = MakeTerminalPainter(caps);
    painter.Rows = 24;
    std::string out;
    PaintGrid(painter, grid, out);
    // A change on row 25 later sends nothing for it.
    WriteAt(grid, 1, 25, 0x4E, "changed");
    std::string later;
    PaintGrid(painter, grid, later);
    FakeTerminal t;
    // Both outputs are played in turn, so a write count of 1 also shows that the later paint
    // repeated no cell.
    Feed(t, out + later);
    EXPECT_FALSE(t.Scrolled);
    // 24 rows are 1920 cells. Where the last cell scrolls it is cell 1919, the end of row 24, that
    // is left out, not the end of the grid.
    const int last = 24 * ScreenColumns - (lastCellScrolls ? 1 : 0);
    for (int i = 0; i < ScreenCellCount; ++i) {
      ASSERT_EQ(t.Cells[static_cast<std::size_t>(i)].Writes, i < last ? 1 : 0) << "cell " << i;
    }
    // The cursor of row 25 stands on row 24, the last the terminal has.
    EXPECT_EQ(t.Row, 23);
    EXPECT_EQ(t.Column, 9);
  }
}

TEST(PaintLoneLine, ClearsAndCentresTheLineAloneThenTheNextPaintIsWhole) {
  struct Case {
    int Columns, Rows;
    int Row, Column;  // 0-based, where the line starts
    std::string Shown;
  };
  const std::string text = "Make the terminal at least 80 x 24";
  // The text has 34 characters. 60 x 20 gives column (60 - 34) / 2 = 13 and row (20 + 1) / 2 = 10,
  // which is 9 from 0. 79 x 25 rounds 22.5 down to 22. On 20 columns the text is cut and starts at
  // 0. For 132 x 60 the width counts as 80, and row 30 is held to 25, which is 24 from 0.
  const std::vector<Case> cases = {
      {60, 20, 9, 13, text},
      {79, 25, 12, 22, text},
      {80, 1, 0, 23, text},
      {20, 5, 2, 0, text.substr(0, 20)},
      {132, 60, 24, 23, text},
  };
  const ScreenGrid grid = BusyGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Columns) + " x " + std::to_string(c.Rows));
    const TerminalCaps caps = AnsiTerminalCaps();
    TerminalPainter painter = MakeTerminalPainter(caps);
    std::string first;
    PaintGrid(painter, grid, first);
    std::string out;
    PaintLoneLine(painter, c.Columns, c.Rows, text, out);
    FakeTerminal t;
    // The line follows a full paint of the busy grid, so any cell the clearing missed would show.
    Feed(t, first + out);
    EXPECT_TRUE(t.NotUnderstood.empty());
    EXPECT_FALSE(t.CursorShown);
    for (int i = 0; i < ScreenCellCount; ++i) {
      const int row = i / ScreenColumns;
      const int column = i % ScreenColumns;
      const int at = column - c.Column;
      const bool inLine = row == c.Row && at >= 0 && at < static_cast<int>(c.Shown.size());
      const FakeCell& cell = t.Cells[static_cast<std::size_t>(i)];
      ASSERT_EQ(cell.Glyph, inLine ? std::string(1, c.Shown[static_cast<std::size_t>(at)]) : " ")
          << "row " << row << ", column " << column;
      if (inLine) {
        // Reset goes out before the line, so the colours of the grid's last cell must not appear
        // in it.
        EXPECT_EQ(cell.Fg, -1);
        EXPECT_EQ(cell.Bg, -1);
      }
    }
    std::string again;
    PaintGrid(painter, grid, again);
    EXPECT_EQ(again, first) << "everything painted again";
  }
}

// The text of each row from its first to its last character that is not
// blank, at its place and in UTF-8, whatever the colours; blank rows are
// left out; the cursor where the grid has it.
TEST(GridTextBytes, EachRowsTextAtItsPlaceThenTheCursor) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ScreenGrid grid;
  VideoSetup(grid);
  // Spaces on a coloured background: a cell counts as blank by its character, so none of these may
  // appear in the output.
  grid.Cells.fill(ScreenCell{' ', 0x1F});
  // The literal is split after \xC4 because the b would otherwise be read as a further hex digit.
  // The two spaces at the end must be dropped.
  WriteAt(grid, 5, 3, 0x4E, "a\xC4" "b  ");
  // The length is given because the NUL would end the string. The x stands in column 3 of row 2,
  // cell 80 + 2 = 82.
  WriteAt(grid, 1, 2, 0x07, std::string("\0 x", 3));  // NUL is a blank too
  WriteAt(grid, 79, 25, 0x07, "zz");
  PlaceCursor(grid, 1, 4);
  EXPECT_EQ(GridTextBytes(caps, grid), caps.Reset + caps.Clear + caps.CursorTo[82] + "x" +
                                           caps.CursorTo[164] + "a\xE2\x94\x80" "b" +
                                           caps.CursorTo[1998] + "zz" + caps.CursorTo[240] +
                                           caps.ShowCursor);
  SetCursorVisible(grid, false);
  PlaceCursor(grid, 80, 25);
  const std::string hidden = GridTextBytes(caps, grid);
  // Column 80 of row 25 is cell 1999. The cursor is moved there although it is hidden, unlike in
  // PaintGrid.
  EXPECT_TRUE(hidden.ends_with(caps.CursorTo[1999] + caps.HideCursor)) << hidden;
}

TEST(TerminalResetBytes, AttributesCursorStyleAndVisibility) {
  const TerminalCaps caps = AnsiTerminalCaps();
  FakeTerminal t;
  t.CursorShown = false;
  t.CursorStyle = 5;
  // Together with the hidden cursor and the bar style this puts the model out of its normal state
  // in each respect that is checked below.
  Feed(t, caps.Foreground[14] + caps.Background[1]);
  Feed(t, TerminalResetBytes(caps));
  EXPECT_TRUE(t.CursorShown);
  EXPECT_EQ(t.CursorStyle, 0);
  EXPECT_EQ(t.Fg, -1);
  EXPECT_EQ(t.Bg, -1);
}

}  // namespace
