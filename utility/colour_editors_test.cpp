/*
 * Feeds scripted keys to the colour picker, the Colours menu and its group lists, then checks the
 * stored settings and the screens shown on the way. An EditorScreen takes the keys and stands in
 * for the terminal; its Seen holds the screen as it stood when each key was read, so Seen[i] shows
 * the result of the first i keys. Attributes at fixed cells tell where the cursor is, and the
 * final screen is compared with the starting one to prove that boxes are taken away again. The
 * group tests set the colours to one known value first, so that a change to a wrong field shows
 * up.
 */
#include "utility/colour_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/control_writer.h"
#include "common/settings_schema.h"
#include "tests/support/editor_test_screen.h"

namespace {

// The picker writes a name at rest in white on black and the name under the cursor in white on
// blue, so the attribute alone tells them apart.
const std::uint8_t Normal = AttributeOf(15, 0);
const std::uint8_t Highlight = AttributeOf(15, 1);
constexpr std::uint8_t FullBlock = 219;

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// The row of the picker at (x, y) that is highlighted; 0 for none.
int HighlightedColour(const ScreenGrid& screen, int x, int y) {
  // Names start at x + 6, and colour c stands on row y + c, so the row offset is itself the colour
  // number.
  int found = 0;
  for (int c = 1; c <= 15; ++c) {
    if (AttrAt(screen, x + 6, y + c) == Highlight) {
      // A second highlighted row gives -1, which equals no expected colour, so a name left
      // highlighted after a move fails the test.
      if (found != 0) return -1;
      found = c;
    }
  }
  return found;
}

TEST(ColourPickerTest, ChoosesRoundTheFifteenColours) {
  // StartsOn is the row highlighted before the first key takes effect. It differs from Before for
  // 0, 20 and 200, which open on colour 1; Esc must still leave those values as they were, because
  // only Enter writes the colour.
  const struct {
    const char* Label;
    ColourNumber Before;
    std::vector<KeyStroke> Keys;
    int StartsOn;
    ColourNumber After;
  } cases[] = {
      {"Up on Blue goes to White", 1, {Up, Enter}, 1, 15},
      {"Down on White goes to Blue", 15, {Down, Enter}, 15, 1},
      {"Enter on the start keeps it", 5, {Enter}, 5, 5},
      {"Down twice", 5, {Down, Down, Enter}, 5, 7},
      {"Esc after moving", 3, {Down, Down, Esc}, 3, 3},
      {"other keys do nothing", 7, {Left, Typed('x'), Right, Enter}, 7, 7},
      {"black starts on Blue", 0, {Down, Enter}, 1, 2},
      {"black kept by Esc", 0, {Down, Esc}, 1, 0},
      {"black chosen as Blue", 0, {Enter}, 1, 1},
      {"out of range starts on Blue", 20, {Up, Enter}, 1, 15},
      {"out of range kept by Esc", 200, {Esc}, 1, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EditorScreen editor(c.Keys);
    ColourNumber colour = c.Before;
    PickColour(editor.Ui, colour, 30, 3);
    EXPECT_EQ(colour, c.After);
    EXPECT_EQ(HighlightedColour(editor.Seen.front(), 30, 3), c.StartsOn);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(ColourPickerTest, OnlyTheCurrentNameIsHighlighted) {
  EditorScreen editor({Down, Down, Up, Enter});
  ColourNumber colour = 14;
  PickColour(editor.Ui, colour, 30, 3);
  // One screen for each of the four keys; this must hold before the loop indexes Seen.
  ASSERT_EQ(editor.Seen.size(), 4u);
  // From 14, Down gives 15, Down wraps to 1, and Up wraps back to 15, which Enter stores.
  const int expected[] = {14, 15, 1, 15};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(HighlightedColour(editor.Seen[i], 30, 3), expected[i]) << i;
  }
  EXPECT_EQ(colour, 15);
}

TEST(ColourPickerTest, BoxSwatchesAndNames) {
  // A screen of white dots shows the shadow: they turn light grey.
  EditorScreen editor({Esc});
  for (int row = 1; row <= ScreenRows; ++row) {
    WriteAt(editor.Ui.Screen, 1, row, 0x0F, std::string(ScreenColumns, '.'));
  }
  ColourNumber colour = 4;
  PickColour(editor.Ui, colour, 30, 3);
  const ScreenGrid& shown = editor.Seen.front();
  // The corners follow from the origin (30, 3): right edge 30 + 19 = 49, bottom edge 3 + 16 = 19.
  for (const auto& [column, row] : {std::pair{30, 3}, {49, 3}, {30, 19}, {49, 19}}) {
    EXPECT_EQ(ReadCell(shown, column, row).Char, FullBlock) << column << "," << row;
  }
  EXPECT_EQ(ReadCell(shown, 50, 4).Attr, 0x07);   // the shadow column
  EXPECT_EQ(ReadCell(shown, 31, 20).Attr, 0x07);  // the shadow row
  // The shadow starts one row below the box's top and is one column wide, so these two cells keep
  // their bright white.
  EXPECT_EQ(ReadCell(shown, 50, 3).Attr, 0x0F);
  EXPECT_EQ(ReadCell(shown, 51, 4).Attr, 0x0F);
  const char* names[] = {"Blue",      "Green",     "Cyan",         "Red",       "Magenta",
                         "Brown",     "LightGray", "DarkGray",     "LightBlue", "LightGreen",
                         "LightCyan", "LightRed",  "LightMagenta", "Yellow",    "White"};
  for (int c = 1; c <= 15; ++c) {
    EXPECT_EQ(CharsAt(shown, 32, 3 + c, 2), "\xdb\xdb") << c;
    EXPECT_EQ(AttrAt(shown, 32, 3 + c), AttributeOf(c, 0)) << c;
    EXPECT_EQ(AttrAt(shown, 33, 3 + c), AttributeOf(c, 0)) << c;
    std::string name = names[c - 1];
    name.resize(12, ' ');
    EXPECT_EQ(CharsAt(shown, 36, 3 + c, 12), name) << c;
    // Column 47 is the last of the twelve name cells (36 + 11). Checking it proves that the
    // highlight covers the padding too, even after a short name such as Red.
    EXPECT_EQ(AttrAt(shown, 47, 3 + c), c == 4 ? Highlight : Normal) << c;
  }
  EXPECT_EQ(colour, 4);
}

// Every colour setting of the schema at 3 (its colour field through the
// schema's row).
void AllColoursAt(Settings& settings, ColourNumber colour) {
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Colour) row.Colour(settings) = colour;
  }
}

TEST(ColoursMenuTest, SharedColoursOpenThePickerAt30And3) {
  const struct {
    std::uint8_t Item;
    ColourNumber MainColours::*Which;
  } cases[] = {
      {1, &MainColours::Title},
      {2, &MainColours::TitleUnderline},
      {3, &MainColours::Header},
      {4, &MainColours::HeaderUnderline},
  };
  for (const auto& c : cases) {
    // Down and Enter move the chosen colour from 5 to 6; the other shared colours, and Caller.Node
    // as a sample of the group colours, must stay at 5.
    EditorScreen editor({Down, Enter});
    Settings settings = Defaults();
    AllColoursAt(settings, 5);
    EXPECT_EQ(DoColoursMenu(c.Item, editor.Ui, settings), 3);
    for (const auto& other : cases) {
      EXPECT_EQ(settings.Main.*other.Which, other.Item == c.Item ? 6 : 5) << int{c.Item};
    }
    EXPECT_EQ(settings.Caller.Node, 5);
    EXPECT_EQ(HighlightedColour(editor.Seen.front(), 30, 3), 5);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

// Every field of every group list: Down to the field, Enter (the picker
// opens), Down, Enter (the next colour), Esc (the list ends). Only that
// field's setting (by its key) moves on by one colour.
TEST(ColourGroupListTest, EachFieldEditsItsOwnSetting) {
  // Items 5 to 7 follow the four shared colours. Fields stand in list order, since a field's index
  // is also the number of Downs that reaches it.
  const struct {
    std::uint8_t Item;
    int PickerX;
    std::vector<std::pair<const char*, const char*>> Fields;  // text, key
  } groups[] = {
      {5,
       34,
       {{"Node Number", "Caller.Node"},
        {"User Name", "Caller.Name"},
        {"User Location", "Caller.Location"},
        {"Times Called", "Caller.TimesCalled"},
        {"Baud Rate", "Caller.BaudRate"},
        {"Log On Time", "Caller.LogOn"},
        {"Log Off Time", "Caller.LogOff"}}},
      {6,
       35,
       {{"Time of Call", "Mail.TimeCalled"},
        {"System Name", "Mail.SystemName"},
        {"Bytes Received", "Mail.ReceivedBytes"},
        {"Bytes Sent", "Mail.SentBytes"},
        {"Node Address", "Mail.NodeAddress"}}},
      {7,
       35,
       {{"System Name", "Fax.SystemName"},
        {"Page Count", "Fax.PageCount"},
        {"Bytes Received", "Fax.ReceivedBytes"},
        {"Start Time", "Fax.Start"},
        {"Finish Time", "Fax.Finish"},
        {"Baud Rate", "Fax.BaudRate"}}},
  };
  for (const auto& group : groups) {
    for (std::size_t i = 0; i < group.Fields.size(); ++i) {
      const auto& [text, key] = group.Fields[i];
      SCOPED_TRACE(text);
      const int downs = static_cast<int>(i);
      // For field i, Seen[i] is the list with the cursor on it, Seen[i + 1] the picker just
      // opened, Seen[i + 2] the picker after Down, and Seen[i + 3] the list again before Esc.
      EditorScreen editor(Then(Times(downs, Down), {Enter, Down, Enter, Esc}));
      Settings settings = Defaults();
      AllColoursAt(settings, 3);
      EXPECT_EQ(DoColoursMenu(group.Item, editor.Ui, settings), 3);
      // The one changed field is the one its key's line writes.
      const std::string written = ControlFileText(settings);
      for (const SettingRow& row : SettingRows()) {
        if (row.Kind != SettingKind::Colour) continue;
        // Colour 3 is Cyan and the next, 4, is Red. The line ends on both sides of the search make
        // it match a whole line.
        const std::string line = SettingLine(std::string(row.Key), row.Key == key ? "Red" : "Cyan");
        EXPECT_NE(written.find("\r\n" + line + "\r\n"), std::string::npos) << row.Key;
      }
      // The list at column 15, row 4: the field on row 4 + its number.
      const ScreenGrid& inList = editor.Seen[i];
      const int row = 5 + downs;
      EXPECT_EQ(CharsAt(inList, 17, row, std::string(text).size()), text);
      EXPECT_EQ(AttrAt(inList, 17, row), Highlight);
      EXPECT_NE(CharsAt(inList, 1, 24, 80).find(key), std::string::npos) << key;
      // The picker opened on the field's colour, its box at (PickerX, 4).
      const ScreenGrid& inPicker = editor.Seen[i + 1];
      EXPECT_EQ(ReadCell(inPicker, group.PickerX, 4).Char, FullBlock);
      EXPECT_EQ(HighlightedColour(inPicker, group.PickerX, 4), 3);
      // Back in the list, on the same field, without the picker.
      const ScreenGrid& back = editor.Seen[i + 3];
      EXPECT_EQ(AttrAt(back, 17, row), Highlight);
      // This was the picker's bottom right corner (row 4 + 16 = 20); a dot instead of a block
      // shows that the screen beneath came back.
      EXPECT_EQ(ReadCell(back, group.PickerX + 19, 20).Char, '.');
      EXPECT_TRUE(editor.ScreenAsAtStart());
    }
  }
}

TEST(ColourGroupListTest, StaysOpenForOneFieldAfterAnother) {
  // Name to the next colour, then Location (one Down from Name) too.
  EditorScreen editor({Down, Enter, Down, Enter, Down, Enter, Up, Enter, Esc});
  Settings settings = Defaults();
  // Taken before the edit, which changes settings in place. The sums below hold for defaults from
  // 1 to 15, as the picker would open on 1 for others.
  const ColourNumber name = settings.Caller.Name;
  const ColourNumber location = settings.Caller.Location;
  EditCallerColours(editor.Ui, settings);
  EXPECT_EQ(settings.Caller.Name, name == 15 ? 1 : name + 1);
  EXPECT_EQ(settings.Caller.Location, location == 1 ? 15 : location - 1);
  EXPECT_EQ(settings.Caller.Node, Defaults().Caller.Node);
}

TEST(ColourGroupListTest, NoteOnTheNodeNumber) {
  EditorScreen editor({Esc});
  Settings settings = Defaults();
  EditCallerColours(editor.Ui, settings);
  const std::string help = CharsAt(editor.Seen.front(), 1, 24, 80);
  EXPECT_NE(help.find("Caller.Node  (Only used on multi-node systems)"), std::string::npos);
}

}  // namespace
