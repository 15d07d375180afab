#include "utility/system_editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "utility/editor_test_screen.h"

namespace {

const std::uint8_t Normal = AttributeOf(15, 0);
const std::uint8_t Highlight = AttributeOf(15, 1);
constexpr std::uint8_t FullBlock = 219;

std::string Filled(const std::string& text, int width) {
  return text + std::string(static_cast<std::size_t>(width) - text.size(), '\xb0');
}

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

TEST(BbsPickListTest, OpensOnTheCurrentChoiceAndStoresNumberAndName) {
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
    SetBbsSoftware(settings, c.Before);
    DoSystemMenu(1, editor.Ui, settings);
    EXPECT_EQ(settings.BBSSoftware, c.After) << int{c.Before} << " " << c.Keys.size();
    EXPECT_EQ(settings.BBSSoftwareName, c.Name);
    // The list opened on the current choice, and is gone at the end.
    const ScreenGrid& first = editor.Seen.front();
    EXPECT_EQ(AttrAt(first, 22, 3 + c.Before), Highlight);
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
  for (const auto& [column, row] : {std::pair{20, 3}, {41, 3}, {20, 6}, {41, 6}}) {
    EXPECT_EQ(ReadCell(shown, column, row).Char, FullBlock) << column << "," << row;
  }
  EXPECT_EQ(ReadCell(shown, 42, 3).Char, '.');
  EXPECT_EQ(ReadCell(shown, 20, 7).Char, '.');
  EXPECT_NE(CharsAt(shown, 1, 24, 80).find("RemoteAccess v2.00, v2.01, v2.02"), std::string::npos);
}

TEST(MailerPickListTest, EveryChoiceKeepsNumberNameAndFlagsTogether) {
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
  EditorScreen editor({Up, Up, Esc});
  Settings settings = Defaults();
  SetMailerSoftware(settings, MailerFd220);
  PickMailerSoftware(editor.Ui, settings);
  EXPECT_EQ(settings.MailerSoftware, MailerFd220);
  EXPECT_EQ(settings.MailerSoftwareName, "FD220");
  const ScreenGrid& first = editor.Seen.front();
  EXPECT_EQ(CharsAt(first, 22, 7, 15), "FrontDoor v2.20");
  EXPECT_EQ(AttrAt(first, 22, 7), Highlight);
  EXPECT_EQ(CharsAt(first, 22, 4, 15), "None           ");
  EXPECT_EQ(ReadCell(first, 38, 9).Char, FullBlock);  // the box's far corner
  EXPECT_EQ(ReadCell(first, 39, 4).Char, '.');
}

TEST(AddressEntryTest, EditsTheAddressWithAllFourParts) {
  const NetAddress before{1, 234, 56, 0};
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
    EXPECT_EQ(settings.SystemAddress, (NetAddress{65535, 65535, 65535, 65}));
  }
}

TEST(BaudMaskEntryTest, StoresTheNumberTyped) {
  const struct {
    const char* Label;
    std::vector<KeyStroke> Keys;
    std::int32_t After;
  } cases[] = {
      {"typed over", Then(TypedText("28800"), {Enter}), 28800},
      {"kept", {Enter}, 14400},
      {"cleared", Then(Times(5, Backspace), {Enter}), 0},
      {"a sign first", Then(TypedText("-1"), {Enter}), -1},
      {"a sign alone", Then(TypedText("-"), {Enter}), 0},
      {"a sign later is refused", Then(TypedText("1-2"), {Enter}), 12},
      {"letters refused", Then(TypedText("9a6b00"), {Enter}), 9600},
      {"six digits at most", Then(TypedText("1152000"), {Enter}), 115200},
      {"Esc", Then(TypedText("2400"), {Esc}), 14400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    EditorScreen editor(c.Keys);
    Settings settings = Defaults();
    settings.LocalBaud = 14400;
    DoSystemMenu(4, editor.Ui, settings);
    EXPECT_EQ(settings.LocalBaud, c.After);
    const ScreenGrid& first = editor.Seen.front();
    EXPECT_EQ(CharsAt(first, 29, 7, 15), "Local Baud Mask");
    EXPECT_EQ(CharsAt(first, 46, 7, 6), Filled("14400", 6));
    EXPECT_EQ(ReadCell(first, 27, 6).Char, FullBlock);
    EXPECT_EQ(ReadCell(first, 53, 8).Char, FullBlock);
    EXPECT_TRUE(editor.ScreenAsAtStart());
  }
}

TEST(SystemMenuTest, AlwaysAnswersItsOwnMenu) {
  for (std::uint8_t item = 1; item <= 4; ++item) {
    EditorScreen editor({Esc});
    Settings settings = Defaults();
    EXPECT_EQ(DoSystemMenu(item, editor.Ui, settings), 2);
  }
  // An item the menu does not have reads no key at all (the script is empty).
  EditorScreen editor({});
  Settings settings = Defaults();
  EXPECT_EQ(DoSystemMenu(5, editor.Ui, settings), 2);
  EXPECT_TRUE(editor.Seen.empty());
}

}  // namespace
