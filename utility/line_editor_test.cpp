/*
 * Runs EditLine on scripted keys and checks the resulting text, the return value and the screen.
 * Editor joins the two sides: its key source stores a copy of the screen each time EditLine asks
 * for a key, so Seen[0] is the field as first drawn and Seen[i] is the state after i keys. What is
 * drawn after the last key is not in Seen and is read from Ui.Screen once EditLine has returned.
 * The screen starts full of dots, so a write outside the field shows up as a missing dot.
 */
#include "utility/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

// The width must be at least the length of the text, as the subtraction is unsigned and would wrap
// to a huge count.
std::string Filled(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(width) - text.size(), '\xb0');
}

// A screen of dots and a keyboard that types the keys and keeps the
// screen as it was at every wait for a key.
struct Editor {
  explicit Editor(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    for (int row = 1; row <= ScreenRows; ++row) {
      WriteAt(Ui.Screen, 1, row, 0x02, std::string(ScreenColumns, '.'));
    }
    // The source holds a pointer to this Editor, so the object has to stay where it is while its
    // keyboard is in use; a copy would still record into the first one.
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  TextUi Ui;
  // Whole grids, not references, because EditLine goes on changing the one screen.
  std::vector<ScreenGrid> Seen;
};

// One edit: the text before, the keys typed, and the text expected in the caller's variable
// afterwards.
struct EditCase {
  const char* Name;
  EditMode Mode;
  int MaxLen;
  std::string Before;
  std::vector<KeyStroke> Keys;
  std::string After;
};

// Both lists are taken by value, so the first can be extended and returned without touching the
// caller's.
std::vector<KeyStroke> Then(std::vector<KeyStroke> keys, std::vector<KeyStroke> more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

const KeyStroke Enter = Typed(KeyEnter);
const KeyStroke Esc = Typed(KeyEsc);
const KeyStroke Backspace = Typed(KeyBackspace);
const KeyStroke Left = Extended(KeyLeft);
const KeyStroke Right = Extended(KeyRight);
const KeyStroke Home = Extended(KeyHome);
const KeyStroke End = Extended(KeyEnd);
const KeyStroke Ins = Extended(KeyIns);
const KeyStroke Del = Extended(KeyDel);

TEST(EditLineTest, EditingKeysAndModes) {
  // Each key list ends with Enter or Esc, since EditLine would otherwise read past the end of the
  // script. Two cases traced: "ABC" in 4 columns with Home, X, Y becomes "XABC", which is full, so
  // Y is refused. "ABCD" in overwrite mode starts at position 4 and stays there, so X, Y and Z
  // replace the same character in turn and leave "ABCZ".
  const std::vector<EditCase> cases = {
      {"enter keeps the text", 1, 8, "HELLO", {Enter}, "HELLO"},
      {"typing first replaces the old value", 1, 8, "HELLO", Then(TypedText("ab"), {Enter}), "ab"},
      {"an arrow first keeps it; typing then inserts", 1, 8, "HELLO",
       {Left, Typed('X'), Enter}, "HELLXO"},
      {"home then insert at the front", 1, 8, "HELLO", {Home, Typed('>'), Enter}, ">HELLO"},
      {"backspace first keeps the rest", 1, 8, "HELLO", {Backspace, Typed('P'), Enter}, "HELLP"},
      {"a refused first character keeps the old value", 5, 6, "300",
       {Typed('a'), Typed('1'), Enter}, "3001"},
      {"del removes the character under the cursor", 1, 8, "ABCDE", {Home, Del, Del, Enter}, "CDE"},
      {"del past the end does nothing", 1, 8, "ABC", {Del, Enter}, "ABC"},
      {"backspace at position 1 does nothing", 1, 8, "ABC", {Home, Backspace, Enter}, "ABC"},
      {"backspace removes the one before", 1, 8, "ABCDE", {Left, Backspace, Enter}, "ABCE"},
      {"insert on a full field is refused", 1, 4, "ABCD", {Home, Typed('X'), Enter}, "ABCD"},
      {"insert into the last free place", 1, 4, "ABC", {Home, Typed('X'), Typed('Y'), Enter}, "XABC"},
      {"overwrite replaces under the cursor", 1, 8, "ABCD", {Ins, Home, Typed('x'), Typed('y'), Enter}, "xyCD"},
      {"overwrite appends past the end", 1, 8, "AB", {Ins, Typed('c'), Enter}, "ABc"},
      {"overwrite at the last position replaces the last", 1, 4, "ABCD",
       {Ins, Typed('X'), Typed('Y'), Typed('Z'), Enter}, "ABCZ"},
      {"ins twice is insert again", 1, 4, "ABC", {Ins, Ins, Home, Typed('X'), Enter}, "XABC"},
      {"mode 3 never leaves insert", 3, 4, "ABCD", {Ins, Home, Typed('x'), Enter}, "ABCD"},
      {"mode 2 upper-cases", 2, 8, "", Then(TypedText("ab1-"), {Enter}), "AB1-"},
      {"mode 4 letters and space", 4, 10, "", Then(TypedText("a 1.b\x82"), {Enter}), "a b\x82"},
      {"mode 5 a sign typed first replaces the value", 5, 6, "300",
       Then(TypedText("-5"), {Enter}), "-5"},
      {"mode 5 a sign later is refused", 5, 6, "", Then(TypedText("1-2+"), {Enter}), "12"},
      {"mode 5 a sign at position 1 after home", 5, 6, "12", {Home, Typed('+'), Enter}, "+12"},
      {"mode 7 one dot", 7, 8, "", Then(TypedText("1.5.2"), {Enter}), "1.52"},
      {"mode 7 a dot typed first replaces a value with one", 7, 8, "2.5",
       Then(TypedText(".7"), {Enter}), ".7"},
      {"mode 8 digits only", 8, 8, "", Then(TypedText("+1a2.3 "), {Enter}), "123"},
      {"mode 9 capitals, one dot, no space", 9, 12, "",
       Then(TypedText("ab.c.d e"), {Enter}), "AB.CDE"},
      {"mode 9 a dot typed first is tested against the emptied field", 9, 12, "OLD.ASC",
       Then(TypedText(".x"), {Enter}), ".X"},
      {"control characters are refused", 1, 8, "", {Typed(1), Typed(9), Typed('a'), Enter}, "a"},
      {"an extended key with a character's code is not typed", 1, 8, "",
       {Extended(158), Typed(158), Enter}, "\x9e"},
      {"esc keeps the old text", 1, 8, "HELLO", Then(TypedText("xyz"), {Esc}), "HELLO"},
      {"the text is edited cut to the field", 1, 4, "ABCDEFGH", {Enter}, "ABCD"},
      {"esc keeps a long text whole", 1, 4, "ABCDEFGH", {Typed('x'), Esc}, "ABCDEFGH"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor e(c.Keys);
    CountedString text = c.Before;
    const bool entered = EditLine(e.Ui, 10, 5, c.MaxLen, 15, 1, c.Mode, text);
    EXPECT_EQ(text, c.After);
    // The expected result follows from the last key: true for Enter, false for Esc.
    EXPECT_EQ(entered, c.Keys.back() == Enter);
  }
}

TEST(EditLineTest, FieldWithFillAndCursor) {
  Editor e({Typed('a'), Left, End, Home, Right, Right, Right, Right, Right, End, Enter});
  CountedString text = "HEY";
  EditLine(e.Ui, 10, 5, 6, 14, 1, EditText, text);
  // An ASSERT, because the lines below index Seen and must not run if there are fewer screens.
  ASSERT_EQ(e.Seen.size(), 11u);
  const ScreenGrid& start = e.Seen[0];
  EXPECT_EQ(CharsAt(start, 10, 5, 6), Filled("HEY", 6));
  EXPECT_EQ(ReadCell(start, 10, 5).Attr, AttributeOf(14, 1));
  // Column 15 is the last of the field and holds fill, column 10 holds text; both must have the
  // field's colours.
  EXPECT_EQ(ReadCell(start, 15, 5).Attr, AttributeOf(14, 1));
  EXPECT_EQ(CharsAt(start, 9, 5, 1), ".");
  EXPECT_EQ(CharsAt(start, 16, 5, 1), ".");
  EXPECT_EQ(start.CursorColumn, 13) << "after the text";
  EXPECT_EQ(start.CursorRow, 5);
  EXPECT_EQ(start.Cursor, InsertCursorColour);
  EXPECT_TRUE(CursorVisible(start));
  // "a" replaced the old value; then Left, End, Home, Right x5, End.
  EXPECT_EQ(CharsAt(e.Seen[1], 10, 5, 6), Filled("a", 6));
  // Column is 10 + position - 1. With "a" in the field the position can be 1 or 2, so the first
  // Right after Home reaches column 11 and the other four stay there.
  const int columns[] = {11, 10, 11, 10, 11, 11, 11, 11, 11, 11};
  for (std::size_t i = 1; i < e.Seen.size(); ++i) {
    EXPECT_EQ(e.Seen[i].CursorColumn, columns[i - 1]) << "wait " << i;
  }
  EXPECT_EQ(text, "a");
  EXPECT_FALSE(CursorVisible(e.Ui.Screen)) << "hidden after editing";
}

TEST(EditLineTest, CursorOnAFullField) {
  // A full field starts with the cursor on its last character; Right stops
  // there; End from Home goes back there.
  Editor e({Right, Home, End, Enter});
  CountedString text = "ABCD";
  EditLine(e.Ui, 10, 5, 4, 15, 1, EditText, text);
  // Four characters from column 10 end at column 13, the last one of the field; there is no free
  // place after them to stand on.
  EXPECT_EQ(e.Seen[0].CursorColumn, 13);
  EXPECT_EQ(e.Seen[1].CursorColumn, 13);
  EXPECT_EQ(e.Seen[2].CursorColumn, 10);
  EXPECT_EQ(e.Seen[3].CursorColumn, 13);
}

TEST(EditLineTest, CursorShapes) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour);
    Editor e({Ins, Ins, Enter});
    // Set after the constructor has run VideoSetup and before EditLine, which picks the shape from
    // this flag.
    e.Ui.Screen.Colour = colour;
    CountedString text;
    EditLine(e.Ui, 1, 1, 5, 15, 1, EditText, text);
    EXPECT_EQ(e.Seen[0].Cursor, colour ? InsertCursorColour : InsertCursorMono);
    EXPECT_EQ(e.Seen[1].Cursor, colour ? OverwriteCursorColour : OverwriteCursorMono);
    EXPECT_EQ(e.Seen[2].Cursor, colour ? InsertCursorColour : InsertCursorMono);
    EXPECT_FALSE(CursorVisible(e.Ui.Screen));
  }
  Editor locked({Ins, Enter});
  CountedString text;
  // This mode is insert only, so Ins must leave the shape as it was.
  EditLine(locked.Ui, 1, 1, 5, 15, 1, EditUpperInsert, text);
  EXPECT_EQ(locked.Seen[1].Cursor, InsertCursorColour);
}

TEST(EditLineTest, FinalRedrawLeftOrRightAligned) {
  struct Case {
    const char* Name;
    EditMode Mode;
    std::string Before;
    std::vector<KeyStroke> Keys;
    std::string Shown;  // the 8 columns of the field at the end
  };
  // The fill bytes and the text after them are separate literals because a hex escape takes in
  // every hex digit that follows, and both 2 and A are hex digits. In the mode 8 case the cursor
  // starts at position 3 after "77", so two Backspaces empty the field.
  const std::vector<Case> cases = {
      {"mode 1 left", 1, "12", {Enter}, Filled("12", 8)},
      {"mode 4 left", 4, "ab", {Enter}, Filled("ab", 8)},
      {"mode 5 right", 5, "28800", {Enter}, "\xb0\xb0\xb0" "28800"},
      {"mode 9 right", 9, "A.ASC", {Enter}, "\xb0\xb0\xb0" "A.ASC"},
      {"mode 8 empty", 8, "77", {Backspace, Backspace, Enter}, std::string(8, '\xb0')},
      {"esc shows the old text", 5, "300", {Typed('9'), Esc}, "\xb0\xb0\xb0\xb0\xb0" "300"},
      {"a long text kept by esc shows its start, left", 1, "ABCDEFGHIJ", {Esc}, "ABCDEFGH"},
      {"... and right-aligned inside the field", 8, "1234567890", {Esc}, "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor e(c.Keys);
    CountedString text = c.Before;
    EditLine(e.Ui, 10, 5, 8, 15, 1, c.Mode, text);
    EXPECT_EQ(CharsAt(e.Ui.Screen, 10, 5, 8), c.Shown);
    // Columns 1 to 9 lie before the field and column 18 is the first after it, so this and the
    // next check catch a text aligned past either edge.
    EXPECT_EQ(CharsAt(e.Ui.Screen, 1, 5, 9), std::string(9, '.')) << "nothing left of the field";
    EXPECT_EQ(CharsAt(e.Ui.Screen, 18, 5, 1), ".");
  }
}

TEST(EditLineTest, FieldMovedLeftToFitColumn80) {
  Editor e({Typed('x'), Enter});
  CountedString text = "NAME";
  // 75 + 12 - 1 = 86 is past column 80, so the field moves to 69 and ends at 80. The cursor after
  // the four letters of "NAME" is at position 5, column 73.
  EditLine(e.Ui, 75, 5, 12, 15, 1, EditText, text);
  EXPECT_EQ(CharsAt(e.Seen[0], 69, 5, 12), Filled("NAME", 12));
  EXPECT_EQ(CharsAt(e.Seen[0], 68, 5, 1), ".");
  EXPECT_EQ(e.Seen[0].CursorColumn, 73);
  EXPECT_EQ(CharsAt(e.Ui.Screen, 69, 5, 12), Filled("x", 12));
  EXPECT_EQ(CharsAt(e.Ui.Screen, 1, 6, 3), "...") << "nothing wraps into the next row";
  // A field that fits stays where it is.
  Editor fits({Enter});
  // The first edit left "x" in text, so it is set again. Here 69 + 12 - 1 is exactly 80, the last
  // start column that needs no move.
  text = "AB";
  EditLine(fits.Ui, 69, 5, 12, 15, 1, EditText, text);
  EXPECT_EQ(CharsAt(fits.Ui.Screen, 69, 5, 12), Filled("AB", 12));
}

TEST(EditLineTest, WidthIsKeptWithinTheScreen) {
  Editor e({Enter});
  CountedString text = std::string(100, 'w');
  // The width of 200 is cut to 80, and Enter stores the text cut to that width, so 20 of the 100
  // letters are gone. The dot in row 4 shows that the full row did not run on into the next.
  EditLine(e.Ui, 1, 3, 200, 15, 1, EditText, text);
  EXPECT_EQ(text, std::string(80, 'w'));
  EXPECT_EQ(CharsAt(e.Ui.Screen, 1, 4, 1), ".");
}

}  // namespace
