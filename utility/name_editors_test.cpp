#include "utility/name_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen_text.h"
#include "tests/support/editor_test_screen.h"

namespace {

const std::uint8_t Normal = AttributeOf(15, 0);
const std::uint8_t Highlight = AttributeOf(15, 1);
constexpr std::uint8_t FullBlock = 219;

// The order of the arguments is the order of the box's lines: ASCII, ANSi, AVATAR.
BulletinNames Names(std::string ascii, std::string ansi, std::string avatar) {
  BulletinNames names;
  names.Name = {std::move(ascii), std::move(ansi), std::move(avatar)};
  return names;
}

std::string Padded(const std::string& text) {
  return ScreenPadRightSpaces(text, 12);
}

// The row of the box at row 4 whose label is highlighted; 0 for none.
int HighlightedLine(const ScreenGrid& screen) {
  // A second highlighted label gives -1, which no test expects, so two highlights at once fail as
  // surely as none.
  int found = 0;
  for (int line = 1; line <= 3; ++line) {
    if (AttrAt(screen, 43, 4 + line) == Highlight) {
      if (found != 0) return -1;
      found = line;
    }
  }
  return found;
}

TEST(NamesBoxTest, EditsTheNamesOfOneBulletin) {
  const struct {
    const char* Label;
    BulletinNames Before;
    std::vector<KeyStroke> Keys;
    BulletinNames After;
  } cases[] = {
      {"Enter twice keeps a name",
       Names("A.ASC", "B.ANS", "C.AVT"),
       {Enter, Enter, Esc},
       Names("A.ASC", "B.ANS", "C.AVT")},
      {"an empty name becomes No",
       Names("", "B.ANS", ""),
       {Enter, Enter, Esc},
       Names("No", "B.ANS", "No")},
      {"typed over in capitals", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Down, Enter}, Then(TypedText("callers.ans"), {Enter, Esc})),
       Names("A.ASC", "CALLERS.ANS", "C.AVT")},
      // Stored as the file shows it after a save and a read, so that a
      // second save writes the same bytes.
      {"no typed in small letters is No", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Up, Enter}, Then(TypedText("no"), {Enter, Esc})), Names("A.ASC", "B.ANS", "No")},
      {"Down from the last goes to the first", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Down, Down, Down, Enter}, Then(TypedText("X"), {Enter, Esc})),
       Names("X", "B.ANS", "C.AVT")},
      {"Esc in the field keeps the name", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Enter}, Then(TypedText("NEW"), {Esc, Esc})), Names("A.ASC", "B.ANS", "C.AVT")},
      {"a field left empty is No", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Enter}, Then(Times(5, Backspace), {Enter, Esc})), Names("No", "B.ANS", "C.AVT")},
      {"spaces, hyphens and a second point refused", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Enter}, Then(TypedText("a b-c_d.e.f"), {Enter, Esc})),
       Names("ABCD.EF", "B.ANS", "C.AVT")},
      {"names stored before Esc stay", Names("A.ASC", "B.ANS", "C.AVT"),
       Then({Enter}, Then(TypedText("ONE"),
                          Then({Enter, Down, Down, Enter}, Then(TypedText("THREE"), {Esc, Esc})))),
       Names("ONE", "B.ANS", "C.AVT")},
      {"a long name is refused, Esc keeps it",
       Names("ABCDEFGHIJKLMN", "B.ANS", "C.AVT"),
       {Enter, Enter, Esc, Esc},
       Names("ABCDEFGHIJKLMN", "B.ANS", "C.AVT")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EditorScreen editor(c.Keys);
    BulletinNames names = c.Before;
    EditBulletinNames(editor.Ui, names, 41, 4);
    EXPECT_EQ(names.Name, c.After.Name);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(NamesBoxTest, BoxLabelsNamesAndHelpLines) {
  EditorScreen editor({Down, Down, Enter, Esc, Esc});
  BulletinNames names = Names("VESPERA.ASC", "", "VESPERA.AVT");
  EditBulletinNames(editor.Ui, names, 41, 4);
  ASSERT_EQ(editor.Seen.size(), 5u);
  const ScreenGrid& first = editor.Seen[0];
  // The four corners follow from the box's size: 41 + 26 = 67 and 4 + 4 = 8.
  for (const auto& [column, row] : {std::pair{41, 4}, {67, 4}, {41, 8}, {67, 8}}) {
    EXPECT_EQ(ReadCell(first, column, row).Char, FullBlock) << column << "," << row;
  }
  // Column 68 is just right of the top corner and must still show the background's point.
  EXPECT_EQ(ReadCell(first, 68, 4).Char, '.');
  EXPECT_EQ(CharsAt(first, 43, 5, 6), "ASCII ");
  EXPECT_EQ(CharsAt(first, 43, 6, 6), "ANSi  ");
  EXPECT_EQ(CharsAt(first, 43, 7, 6), "AVATAR");
  EXPECT_EQ(CharsAt(first, 54, 5, 12), Padded("VESPERA.ASC"));
  EXPECT_EQ(CharsAt(first, 54, 6, 12), Padded("No"));
  EXPECT_EQ(CharsAt(first, 54, 7, 12), Padded("VESPERA.AVT"));
  EXPECT_EQ(AttrAt(first, 54, 6), Normal);
  EXPECT_EQ(CharsAt(first, 1, 24, 80),
            CentreText("ASCII bulletin filename; Enter 'No' to disable", 80));

  const int lines[] = {1, 2, 3};
  const char* help[] = {"ASCII bulletin filename; Enter 'No' to disable",
                        "ANSi bulletin filename; Enter 'No' to disable",
                        "AVATAR bulletin filename; Enter 'No' to disable"};
  // Screen i was taken after i presses of Down, so the highlight and the help line must both have
  // reached line i + 1.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(HighlightedLine(editor.Seen[static_cast<std::size_t>(i)]), lines[i]) << i;
    EXPECT_EQ(CharsAt(editor.Seen[static_cast<std::size_t>(i)], 1, 24, 80),
              CentreText(help[i], 80));
  }
  // In the field: the label in its normal colours, the name highlighted.
  const ScreenGrid& editing = editor.Seen[3];
  EXPECT_EQ(HighlightedLine(editing), 0);
  EXPECT_EQ(AttrAt(editing, 54, 7), Highlight);
  // The name fills 11 of the 12 columns, so the last cell shows the field's filler character
  // instead of a space.
  EXPECT_EQ(CharsAt(editing, 54, 7, 12), "VESPERA.AVT\xb0");
  // Back on the line after the field: the name drawn again, left-aligned.
  const ScreenGrid& after = editor.Seen[4];
  EXPECT_EQ(HighlightedLine(after), 3);
  EXPECT_EQ(CharsAt(after, 54, 7, 12), Padded("VESPERA.AVT"));
  EXPECT_EQ(AttrAt(after, 54, 7), Normal);
  // The ANSi line was passed but never opened, so this "No" comes from the filling at the start.
  EXPECT_EQ(names.Name[1], "No");
}

// What is typed into a name's field (over "OLD.ASC") and Enter: a name the
// generator writes as it stands is stored, in capitals; "No" for the words
// that switch the file off; any other name is refused with its message on
// the help row, the field offered again from the old name, and Esc there
// keeps it.
TEST(NamesBoxTest, OnlyNamesTheGeneratorTakesAsWrittenAreStored) {
  const struct {
    std::string Typed;
    const char* Stored;  // nullptr: refused
  } cases[] = {
      {"VESPERA.ASC", "VESPERA.ASC"},
      {"callers.ans", "CALLERS.ANS"},
      {"A", "A"},
      {"A.B", "A.B"},
      {"TODAY", "TODAY"},
      {"ABCDEFGH.ABC", "ABCDEFGH.ABC"},
      {"12345678.123", "12345678.123"},
      {"NO", "No"},
      {"off", "No"},
      {"False", "No"},
      // The names of the issue the generator shortens or cannot use.
      {"ABCDEFGHIJKL", nullptr},
      {"A.BCDEFG", nullptr},
      {"VESPERA.AN0S", nullptr},
      {".KS2", nullptr},
      {"NoE\xea", nullptr},  // NOEΩ: a byte above 127
      {".", nullptr},
      {"ABCDEFGHI", nullptr},
      {"ABC.", nullptr},
      {"\x8e" "BC.TXT", nullptr},
  };
  const std::string refused = "Not a DOS file name; 8 characters, a dot and 3 at most";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    std::vector<KeyStroke> keys = Then({Enter}, Then(TypedText(c.Typed), {Enter}));
    // After a refusal the field again, then Esc there.
    if (c.Stored == nullptr) keys.push_back(Esc);
    keys.push_back(Esc);
    EditorScreen editor(keys);
    BulletinNames names = Names("OLD.ASC", "B.ANS", "C.AVT");
    EditBulletinNames(editor.Ui, names, 41, 4);
    EXPECT_EQ(names.Name[0], c.Stored != nullptr ? c.Stored : "OLD.ASC");
    EXPECT_EQ(names.Name[1], "B.ANS");
    ASSERT_EQ(editor.Seen.size(), keys.size());
    const ScreenGrid& next = editor.Seen[1 + c.Typed.size() + 1];
    if (c.Stored == nullptr) {
      // In the field again, from the old name, the message on the help row.
      EXPECT_EQ(CharsAt(next, 1, 24, 80), CentreText(refused, 80));
      EXPECT_EQ(AttrAt(next, 54, 5), Highlight);
      EXPECT_EQ(CharsAt(next, 54, 5, 7), "OLD.ASC");
    } else {
      EXPECT_EQ(CharsAt(next, 54, 5, 12), Padded(c.Stored));
      EXPECT_EQ(HighlightedLine(next), 1);
    }
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(NameTaken, NamesTheGeneratorWritesAsTheyStand) {
  EXPECT_EQ(NameTaken(""), "No");
  EXPECT_EQ(NameTaken("No"), "No");
  EXPECT_EQ(NameTaken("OFF"), "No");
  EXPECT_EQ(NameTaken("MY-LOG_1.$$$"), "MY-LOG_1.$$$");  // as a hand-edited file may hold it
  EXPECT_EQ(NameTaken("{A}~!#%&'()@^`.TX"), std::nullopt) << "a base of more than 8";
  EXPECT_EQ(NameTaken("A B.ASC"), std::nullopt);
  EXPECT_EQ(NameTaken("A.B.C"), std::nullopt);
  EXPECT_EQ(NameTaken("a.asc"), std::nullopt) << "the generator writes capitals";
  EXPECT_EQ(NameTaken("A*.ASC"), std::nullopt);
  EXPECT_EQ(NameTaken("A\x7f"), std::nullopt);
}

TEST(FilenamesMenuTest, EachItemEditsItsBulletin) {
  // The cursor starts on the ASCII line, so Enter and the typed name change Name[0] of the chosen
  // bulletin.
  for (std::uint8_t item = 1; item <= 5; ++item) {
    EditorScreen editor(Then({Enter}, Then(TypedText("NEW.TXT"), {Enter, Esc})));
    Settings settings;
    SetDefaults(settings);
    const Settings before = settings;
    EXPECT_EQ(DoFilenamesMenu(item, editor.Ui, settings), 4);
    // Comparing all kinds, not just the edited one, also catches a name stored in the wrong
    // bulletin.
    for (const BulletinKind kind : AllBulletinKinds) {
      BulletinNames expected = NamesOf(before, kind);
      // Kinds count from 0 and items from 1: item 3 must change the kind with value 2.
      if (static_cast<int>(kind) == item - 1) expected.Name[0] = "NEW.TXT";
      EXPECT_EQ(NamesOf(settings, kind).Name, expected.Name) << int{item};
    }
    EXPECT_EQ(ReadCell(editor.Seen.front(), 41, 4).Char, FullBlock);
  }
  // Item 6 is just past the last bulletin. With no keys scripted, an empty Seen shows that the
  // menu returned without asking for one.
  EditorScreen editor({});
  Settings settings;
  SetDefaults(settings);
  EXPECT_EQ(DoFilenamesMenu(6, editor.Ui, settings), 4);
  EXPECT_TRUE(editor.Seen.empty());
}

}  // namespace
