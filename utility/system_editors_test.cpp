/*
 * Drives the System menu's editors with scripted keys and checks the settings they leave, the
 * screens shown on the way and the screen at the end. A case builds an EditorScreen from its keys,
 * puts a known value into fresh default settings, and runs an editor directly or through
 * DoSystemMenu. Seen.front() is the screen at the first wait for a key, before any key has acted,
 * and Seen.back() the one at the last wait. What the final key does is therefore not in Seen; the
 * settings and ScreenAsAtStart() show it.
 */
#include "utility/system_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/screen_text.h"
#include "tests/support/editor_test_screen.h"

namespace {

const std::uint8_t Normal = AttributeOf(15, 0);
// Marks both the chosen line of a pick list and the field of an entry box.
const std::uint8_t Highlight = AttributeOf(15, 1);
constexpr std::uint8_t FullBlock = 219;

// The field as it looks on the screen, its unused cells filled with character 0xB0:
// Filled("14400", 6) adds one of them. The text must not be longer than the width, or the unsigned
// subtraction wraps round to a huge count.
std::string Filled(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(width) - text.size(), '\xb0');
}

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

TEST(BbsPickListTest, OpensOnTheCurrentChoiceAndStoresNumberAndName) {
  // Before is the choice in force when the list opens, After the one expected at the end. Up, Up
  // from 2 goes to 1 and round to 2 again; Up, Esc leaves 2 in force although the bar had moved to
  // 1.
  const struct {
    std::uint8_t Before;
    std::vector<KeyStroke> Keys;
    std::uint8_t After;
    const char* Name;
  } cases[] = {
      {1, {Down, Enter}, 2, "RA250"},   {2, {Enter}, 2, "RA250"},
      {2, {Down, Enter}, 1, "RA20x"},  // Down on the last goes round
      {2, {Up, Up, Enter}, 2, "RA250"}, {1, {Left, Right, Enter}, 1, "RA20x"},
      {2, {Up, Esc}, 2, "RA250"},
  };
  for (const auto& c : cases) {
    EditorScreen editor(c.Keys);
    Settings settings = Defaults();
    // Sets number and name together, so the expected name also holds for the case that ends with
    // Esc and stores nothing.
    SetBbsSoftware(settings, c.Before);
    DoSystemMenu(1, editor.Ui, settings);
    // Braced to int because a std::uint8_t would be printed as a character.
    EXPECT_EQ(settings.BBSSoftware, c.After) << int{c.Before} << " " << c.Keys.size();
    EXPECT_EQ(settings.BBSSoftwareName, c.Name);
    // The list opened on the current choice, and is gone at the end.
    const ScreenGrid& first = editor.Seen.front();
    // The frame's top is row 3, so choice n stands on row 3 + n: choice 2 on row 5.
    EXPECT_EQ(AttrAt(first, 22, 3 + c.Before), Highlight);
    // With two choices, 3 - Before is the other one: for 2 it is 1, on row 4.
    EXPECT_EQ(AttrAt(first, 22, 3 + (3 - c.Before)), Normal);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(BbsPickListTest, ListTextsAndBox) {
  EditorScreen editor({Esc});
  Settings settings = Defaults();
  PickBbsSoftware(editor.Ui, settings);
  const ScreenGrid& shown = editor.Seen.front();
  EXPECT_EQ(CharsAt(shown, 22, 4, 18), "RemoteAccess v2.0x");
  EXPECT_EQ(CharsAt(shown, 22, 5, 18), "RemoteAccess v2.50");
  // The 18 characters from column 22 end at column 39; a space and the frame follow, which puts
  // the right edge at 41. Two entries on rows 4 and 5 put the bottom at row 6.
  for (const auto& [column, row] : {std::pair{20, 3}, {41, 3}, {20, 6}, {41, 6}}) {
    EXPECT_EQ(ReadCell(shown, column, row).Char, FullBlock) << column << "," << row;
  }
  // The background's dot just right of the top corner, and below just under the bottom one, shows
  // that the box is no larger.
  EXPECT_EQ(ReadCell(shown, 42, 3).Char, '.');
  EXPECT_EQ(ReadCell(shown, 20, 7).Char, '.');
  EXPECT_NE(CharsAt(shown, 1, 24, 80).find("RemoteAccess v2.00, v2.01, v2.02"), std::string::npos);
}

TEST(MailerPickListTest, EveryChoiceKeepsNumberNameAndFlagsTogether) {
  // Downs counts the Down keys pressed from the default, None. Five of them pass all the other
  // entries and go round to 1.
  const struct {
    int Downs;
    std::uint8_t Value;
    const char* Name;
    bool FrontDoor;
    bool InterMail;
  } cases[] = {
      {0, 1, "None", false, false}, {1, 2, "FD202", true, false}, {2, 3, "FD21x", true, false},
      {3, 4, "FD220", true, false}, {4, 5, "IM", false, true},    {5, 1, "None", false, false},
  };
  for (const auto& c : cases) {
    EditorScreen editor(Then(Times(c.Downs, Down), {Enter}));
    Settings settings = Defaults();
    // Set by hand, so that a mailer choice which touched MailerNodes would show.
    settings.MailerNodes = 3;
    DoSystemMenu(2, editor.Ui, settings);
    EXPECT_EQ(settings.MailerSoftware, c.Value) << c.Downs;
    EXPECT_EQ(settings.MailerSoftwareName, c.Name);
    EXPECT_EQ(settings.MailerIsFrontDoor, c.FrontDoor);
    EXPECT_EQ(settings.MailerIsInterMail, c.InterMail);
    EXPECT_EQ(settings.MailerNodes, 3);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(MailerPickListTest, OpensOnTheCurrentMailerAndEscKeepsIt) {
  // The bar moves from 4 to 2 before Esc, so storing on a mere move would be caught.
  EditorScreen editor({Up, Up, Esc});
  Settings settings = Defaults();
  SetMailerSoftware(settings, MailerFd220);
  PickMailerSoftware(editor.Ui, settings);
  EXPECT_EQ(settings.MailerSoftware, MailerFd220);
  EXPECT_EQ(settings.MailerSoftwareName, "FD220");
  const ScreenGrid& first = editor.Seen.front();
  EXPECT_EQ(CharsAt(first, 22, 7, 15), "FrontDoor v2.20");
  EXPECT_EQ(AttrAt(first, 22, 7), Highlight);
  // Shorter texts are padded to the longest, 15 characters, so the highlight has the same width on
  // each line.
  EXPECT_EQ(CharsAt(first, 22, 4, 15), "None           ");
  // The right edge is 22 + 15 + 1 = 38 and the bottom row 3 + 5 + 1 = 9.
  EXPECT_EQ(ReadCell(first, 38, 9).Char, FullBlock);  // the box's far corner
  EXPECT_EQ(ReadCell(first, 39, 4).Char, '.');
}

TEST(AddressEntryTest, EditsTheAddressWithAllFourParts) {
  const NetAddress before{1, 234, 56, 0};
  // Typing at once replaces the text offered: "300/7" is parsed alone and takes zone 1 from the
  // address before. Pressing End first keeps the text, so the 9 makes "1:234/56.09", which is
  // point 9.
  const struct {
    const char* Label;
    std::vector<KeyStroke> Keys;
    NetAddress After;
  } cases[] = {
      {"Enter keeps it", {Enter}, before},
      {"a new address", Then(TypedText("2:250/10.3"), {Enter}), {2, 250, 10, 3}},
      {"parts left out come from before", Then(TypedText("300/7"), {Enter}), {1, 300, 7, 0}},
      {"a point added at the end",
       Then({Extended(KeyEnd)}, Then(TypedText("9"), {Enter})),
       {1, 234, 56, 9}},
      {"Esc after typing", Then(TypedText("2:250/10"), {Esc}), before},
      {"no address at all", Then(TypedText("abc"), {Enter}), before},
      {"a zone that is not a number", Then(TypedText("x:1/2"), {Enter}), before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EditorScreen editor(c.Keys);
    Settings settings = Defaults();
    settings.SystemAddress = before;
    DoSystemMenu(3, editor.Ui, settings);
    EXPECT_EQ(settings.SystemAddress, c.After);
    const ScreenGrid& first = editor.Seen.front();
    // Point 0 is offered as ".0", which the editor adds itself; the 10 characters leave 10 filler
    // cells.
    EXPECT_EQ(CharsAt(first, 35, 7, 20), Filled("1:234/56.0", 20));
    EXPECT_EQ(AttrAt(first, 35, 7), Highlight);
    EXPECT_EQ(CharsAt(first, 26, 7, 7), "Address");
    EXPECT_EQ(AttrAt(first, 26, 7), Normal);
    EXPECT_EQ(ReadCell(first, 24, 6).Char, FullBlock);
    EXPECT_EQ(ReadCell(first, 56, 8).Char, FullBlock);
    EXPECT_TRUE(editor.ScreenAsAtStart());  // slot 2 is back
  }
}

TEST(AddressEntryTest, PointShownAndLongTextCutToTheField) {
  {
    EditorScreen editor({Enter});
    Settings settings = Defaults();
    settings.SystemAddress = {2, 250, 10, 3};
    EditSystemAddress(editor.Ui, settings);
    EXPECT_EQ(CharsAt(editor.Seen.front(), 35, 7, 20), Filled("2:250/10.3", 20));
    EXPECT_EQ(settings.SystemAddress, (NetAddress{2, 250, 10, 3}));
  }
  {
    // 65535:65535/65535.65535 has 23 characters; the field takes 20.
    EditorScreen editor({Enter});
    Settings settings = Defaults();
    settings.SystemAddress = {65535, 65535, 65535, 65535};
    EditSystemAddress(editor.Ui, settings);
    EXPECT_EQ(CharsAt(editor.Seen.front(), 35, 7, 20), "65535:65535/65535.65");
    // What Enter stores is parsed from the cut text: 18 characters go up to the dot, so only "65"
    // is left of the point.
    EXPECT_EQ(settings.SystemAddress, (NetAddress{65535, 65535, 65535, 65}));
  }
}

// The whole of row 24 after a refusal. The wording is repeated here because the editor's constant
// of the same name is in an unnamed namespace and cannot be reached.
const std::string BaudMaskRefused =
    CentreText("Not a valid baud rate; Enter a number from 1 to 99999", 80);

TEST(BaudMaskEntryTest, StoresAMaskFrom1To99999AndRefusesAnyOther) {
  // Row 24 of the untouched test screen, expected as long as nothing has been refused.
  const std::string dots(80, '.');
  // A refused Enter does not end the editor, so those scripts need a further key to leave it. By
  // that last wait the field has been filled again from the settings, hence 14400 and not the text
  // typed. In the accepted cases the last wait comes just before Enter, so Field is the text
  // typed, as in "+9600". After a refusal the message is still there at the last wait, even when
  // the next mask is accepted, because only the restore at the end removes it.
  const struct {
    const char* Label;
    std::vector<KeyStroke> Keys;
    std::int32_t After;
    std::string Field;    // the field at the last wait for a key
    std::string HelpRow;  // row 24 at the last wait for a key
  } cases[] = {
      {"typed over", Then(TypedText("28800"), {Enter}), 28800, Filled("28800", 6), dots},
      {"kept", {Enter}, 14400, Filled("14400", 6), dots},
      {"the lowest", Then(TypedText("1"), {Enter}), 1, Filled("1", 6), dots},
      {"the highest", Then(TypedText("99999"), {Enter}), 99999, Filled("99999", 6), dots},
      {"a plus sign first", Then(TypedText("+9600"), {Enter}), 9600, Filled("+9600", 6), dots},
      {"leading zeros", Then(TypedText("009600"), {Enter}), 9600, "009600", dots},
      {"a sign later is not typed", Then(TypedText("1-2"), {Enter}), 12, Filled("12", 6), dots},
      {"letters are not typed", Then(TypedText("9a6b00"), {Enter}), 9600, Filled("9600", 6),
       dots},
      {"Esc", Then(TypedText("2400"), {Esc}), 14400, Filled("2400", 6), dots},
      // Refused: the reason on the help row, the mask there was offered again.
      {"six digits", Then(TypedText("999999"), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"one past the highest", Then(TypedText("100000"), {Enter, Esc}), 14400,
       Filled("14400", 6), BaudMaskRefused},
      {"zero", Then(TypedText("0"), {Enter, Esc}), 14400, Filled("14400", 6), BaudMaskRefused},
      {"an emptied field", Then(Times(5, Backspace), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"a lone plus", Then(TypedText("+"), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"a lone minus", Then(TypedText("-"), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"negative", Then(TypedText("-99999"), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"minus one", Then(TypedText("-1"), {Enter, Esc}), 14400, Filled("14400", 6),
       BaudMaskRefused},
      {"six digits at most, cut to 115200", Then(TypedText("1152000"), {Enter, Esc}), 14400,
       Filled("14400", 6), BaudMaskRefused},
      {"refused, then a mask", Then(TypedText("0"), Then({Enter}, Then(TypedText("2400"), {Enter}))),
       2400, Filled("2400", 6), BaudMaskRefused},
      {"refused, then Enter on the mask offered again", Then(TypedText("0"), {Enter, Enter}),
       14400, Filled("14400", 6), BaudMaskRefused},
      {"refused twice", Then(TypedText("0"), Then({Enter}, Then(TypedText("-5"), {Enter, Esc}))),
       14400, Filled("14400", 6), BaudMaskRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EditorScreen editor(c.Keys);
    Settings settings = Defaults();
    // Five digits, which the five Backspaces of the emptied field case remove.
    settings.LocalBaud = 14400;
    DoSystemMenu(4, editor.Ui, settings);
    EXPECT_EQ(settings.LocalBaud, c.After);
    const ScreenGrid& first = editor.Seen.front();
    EXPECT_EQ(CharsAt(first, 29, 7, 15), "Local Baud Mask");
    EXPECT_EQ(CharsAt(first, 46, 7, 6), Filled("14400", 6));
    EXPECT_EQ(CharsAt(first, 1, 24, 80), dots) << "no message before a refusal";
    EXPECT_EQ(ReadCell(first, 27, 6).Char, FullBlock);
    EXPECT_EQ(ReadCell(first, 53, 8).Char, FullBlock);
    const ScreenGrid& last = editor.Seen.back();
    EXPECT_EQ(CharsAt(last, 46, 7, 6), c.Field);
    EXPECT_EQ(CharsAt(last, 1, 24, 80), c.HelpRow);
    EXPECT_TRUE(editor.ScreenAsAtStart()) << "the message goes with the box";
  }
}

TEST(BaudMaskEntryTest, RefusalShowsItsReasonHighlightedOnTheHelpRow) {
  EditorScreen editor(Then(TypedText("999999"), {Enter, Esc}));
  Settings settings = Defaults();
  DoSystemMenu(4, editor.Ui, settings);
  // The wait for Esc, which comes after the refusal has been drawn.
  const ScreenGrid& refused = editor.Seen.back();
  const std::size_t at = BaudMaskRefused.find('N');
  ASSERT_NE(at, std::string::npos);
  // The index counts from 0 and screen columns from 1.
  const int column = static_cast<int>(at) + 1;
  EXPECT_EQ(AttrAt(refused, column, 24), AttributeOf(7, 0)) << "a capital in light grey";
  EXPECT_EQ(AttrAt(refused, column + 1, 24), AttributeOf(15, 0)) << "the rest in white";
  // Fifteen columns on is the d of "baud", past the first word.
  EXPECT_EQ(AttrAt(refused, column + 15, 24), AttributeOf(15, 0));
  EXPECT_EQ(refused.CursorRow, 7) << "the cursor back in the field";
}

TEST(BaudMaskEntryTest, AMaskOutOfRangeFromTheFileIsOfferedAndKept) {
  // The field holds 6 characters, so 1234567 is shown as 123456.
  const struct {
    std::int32_t Before;
    const char* Shown;
  } cases[] = {{999999, "999999"}, {-1, "-1"}, {0, "0"}, {1234567, "123456"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Before);
    // Each mask is tried with Esc alone and with Enter first. Enter gets the same range test as
    // typed text, so even the unchanged mask is refused. For 1234567 the text tested is 123456,
    // also too high, and the setting keeps all its digits.
    for (const std::vector<KeyStroke>& keys :
         {std::vector<KeyStroke>{Esc}, std::vector<KeyStroke>{Enter, Esc}}) {
      EditorScreen editor(keys);
      Settings settings = Defaults();
      settings.LocalBaud = c.Before;
      EditLocalBaud(editor.Ui, settings);
      EXPECT_EQ(settings.LocalBaud, c.Before);
      EXPECT_EQ(CharsAt(editor.Seen.front(), 46, 7, 6), Filled(c.Shown, 6));
      // One key means Esc alone, with no refusal; with two, the message from Enter is on the row
      // when Esc is awaited.
      EXPECT_EQ(CharsAt(editor.Seen.back(), 1, 24, 80),
                keys.size() == 1 ? std::string(80, '.') : BaudMaskRefused);
    }
  }
}

TEST(SystemMenuTest, AlwaysAnswersItsOwnMenu) {
  // Esc leaves each of the four editors, so one key is enough for any item.
  for (std::uint8_t item = 1; item <= 4; ++item) {
    EditorScreen editor({Esc});
    Settings settings = Defaults();
    EXPECT_EQ(DoSystemMenu(item, editor.Ui, settings), 2);
  }
  // An item the menu does not have reads no key at all (the script is empty).
  EditorScreen editor({});
  Settings settings = Defaults();
  // Item 5 takes the default branch, which opens no editor but returns the same menu number.
  EXPECT_EQ(DoSystemMenu(5, editor.Ui, settings), 2);
  EXPECT_TRUE(editor.Seen.empty());
}

}  // namespace
