/*
 * Checks the scan code table over all 256 values, then the reading loop of GetKey on scripted
 * keystrokes. The scripts come from helpers such as Typed and Extended, so the tests also check
 * that Extended is the inverse of ExtendedKeyCode for the keys they name. Each GetKey call takes
 * strokes from the script in order and overwrites LastKeyExtended, so the flag is checked before
 * the next call.
 */
#include "utility/key_reader.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "common/run_error.h"
#include "tests/support/scripted_keys.h"

namespace {

TEST(ExtendedKeyCodeTest, MappedRangesAndDroppedScanCodes) {
  std::set<int> plus128;
  for (int s : {15}) plus128.insert(s);
  for (int s = 16; s <= 25; ++s) plus128.insert(s);
  for (int s = 30; s <= 38; ++s) plus128.insert(s);
  for (int s = 44; s <= 50; ++s) plus128.insert(s);
  for (int s = 59; s <= 68; ++s) plus128.insert(s);
  for (int s = 71; s <= 73; ++s) plus128.insert(s);
  plus128.insert(75);
  plus128.insert(77);
  for (int s = 79; s <= 127; ++s) plus128.insert(s);
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int scan = 0; scan <= 255; ++scan) {
    SCOPED_TRACE(scan);
    const auto code = ExtendedKeyCode(static_cast<std::uint8_t>(scan));
    if (plus128.count(scan) != 0) {
      ASSERT_TRUE(code.has_value());
      // The sum is an int, so a code that had wrapped round in eight bits would not match it.
      EXPECT_EQ(*code, scan + 128);
    } else if (scan >= 128 && scan <= 140) {
      ASSERT_TRUE(code.has_value());
      EXPECT_EQ(*code, scan + 6);
    } else {
      EXPECT_FALSE(code.has_value());
    }
  }
}

TEST(ExtendedKeyCodeTest, KeysOfTheToolkit) {
  struct Key {
    std::uint8_t Scan;
    std::uint8_t Code;
  };
  for (const Key k : {Key{ScanHome, KeyHome}, Key{ScanUp, KeyUp}, Key{ScanPgUp, KeyPgUp},
                      Key{ScanLeft, KeyLeft}, Key{ScanRight, KeyRight}, Key{ScanEnd, KeyEnd},
                      Key{ScanDown, KeyDown}, Key{ScanPgDn, KeyPgDn}, Key{ScanIns, KeyIns},
                      Key{ScanDel, KeyDel}, Key{ScanF1, KeyF1},
                      Key{static_cast<std::uint8_t>(ScanF1 + 9), KeyF10},
                      Key{ScanShiftTab, KeyShiftTab}}) {
    EXPECT_EQ(ExtendedKeyCode(k.Scan), k.Code) << int(k.Scan);
    // Goes the other way, from code to stroke: code 200 must give Char 0 with scan code 72.
    EXPECT_EQ(Extended(k.Code), (KeyStroke{0, k.Scan})) << int(k.Code);
  }
  // F11 lies in the second range: 133 + 6 = 139.
  EXPECT_EQ(ExtendedKeyCode(ScanF11), 139);
  EXPECT_EQ(Extended(139), (KeyStroke{0, ScanF11}));
}

TEST(GetKeyTest, OrdinaryAndExtendedKeysAndTheFlag) {
  Keyboard keyboard = ScriptedKeyboard(
      {Typed('a'), Extended(KeyUp), Typed(200), Typed(KeyEnter), Extended(KeyF1)});
  EXPECT_EQ(GetKey(keyboard), 'a');
  EXPECT_FALSE(keyboard.LastKeyExtended);
  EXPECT_EQ(GetKey(keyboard), KeyUp);
  EXPECT_TRUE(keyboard.LastKeyExtended);
  // A typed character 200 has Up's code, but is not extended.
  EXPECT_EQ(GetKey(keyboard), 200);
  EXPECT_FALSE(keyboard.LastKeyExtended);
  EXPECT_EQ(GetKey(keyboard), KeyEnter);
  EXPECT_FALSE(keyboard.LastKeyExtended);
  EXPECT_EQ(GetKey(keyboard), KeyF1);
  EXPECT_TRUE(keyboard.LastKeyExtended);
}

TEST(GetKeyTest, UnmappedExtendedKeysAreSwallowed) {
  // Keypad 5 (76), Alt+Esc (1) and Alt+Up (152) give nothing; the next key
  // is read.
  Keyboard keyboard = ScriptedKeyboard(
      {KeyStroke{0, ScanCentre}, KeyStroke{0, 1}, KeyStroke{0, 152}, Typed('x')});
  EXPECT_EQ(GetKey(keyboard), 'x');
  EXPECT_FALSE(keyboard.LastKeyExtended);
  // Only dropped keys left: GetKey goes on reading until the input ends.
  Keyboard only = ScriptedKeyboard({KeyStroke{0, ScanCentre}});
  // EXPECT_THROW checks just the type of the exception; catching it here lets the test look at the
  // code as well.
  try {
    GetKey(only);
    FAIL() << "GetKey returned a key";
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code, 100);
  }
}

TEST(GetKeyTest, EndedInputIsARunError) {
  Keyboard none = ScriptedKeyboard({});
  EXPECT_THROW(GetKey(none), RunError);
  // Next is left empty here, while the keyboard above has a source whose script is already at its
  // end.
  Keyboard noSource;
  EXPECT_THROW(GetKey(noSource), RunError);
}

TEST(ScriptedKeysTest, TypedTextGivesItsCharacters) {
  // The last character is 176, which is negative where char is signed; it must still arrive as an
  // ordinary key with that code. The fourth read finds the script used up.
  Keyboard keyboard = ScriptedKeyboard(TypedText("A1\xb0"));
  EXPECT_EQ(GetKey(keyboard), 'A');
  EXPECT_EQ(GetKey(keyboard), '1');
  EXPECT_EQ(GetKey(keyboard), 0xb0);
  EXPECT_THROW(GetKey(keyboard), RunError);
}

}  // namespace
