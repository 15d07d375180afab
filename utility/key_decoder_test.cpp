#include "utility/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "utility/key_reader.h"

namespace {

struct Case {
  const char* Name;
  std::string Bytes;
  // What the whole of Bytes gives: the code GetKey returns for it, or
  // nothing when the sequence gives no key (swallowed, or dropped by GetKey).
  std::optional<int> Code;
  bool Extended = false;
};

// The code GetKey would return for the keystroke, as the PC gives it.
std::optional<int> CodeOf(const KeyStroke& key) {
  if (key.Char != 0) return key.Char;
  if (const auto code = ExtendedKeyCode(key.Scan)) return *code;
  return std::nullopt;
}

const std::string E = "\x1b";

std::vector<Case> Cases() {
  return {
      // Cursor keys, xterm (CSI) and VT application (SS3) forms.
      {"up csi", E + "[A", KeyUp, true},
      {"up ss3", E + "OA", KeyUp, true},
      {"down csi", E + "[B", KeyDown, true},
      {"down ss3", E + "OB", KeyDown, true},
      {"right csi", E + "[C", KeyRight, true},
      {"right ss3", E + "OC", KeyRight, true},
      {"left csi", E + "[D", KeyLeft, true},
      {"left ss3", E + "OD", KeyLeft, true},
      // Home and End: xterm letters, VT220 numbers, rxvt numbers.
      {"home csi", E + "[H", KeyHome, true},
      {"home ss3", E + "OH", KeyHome, true},
      {"home vt", E + "[1~", KeyHome, true},
      {"home rxvt", E + "[7~", KeyHome, true},
      {"end csi", E + "[F", KeyEnd, true},
      {"end ss3", E + "OF", KeyEnd, true},
      {"end vt", E + "[4~", KeyEnd, true},
      {"end rxvt", E + "[8~", KeyEnd, true},
      {"ins", E + "[2~", KeyIns, true},
      {"del", E + "[3~", KeyDel, true},
      {"pgup", E + "[5~", KeyPgUp, true},
      {"pgdn", E + "[6~", KeyPgDn, true},
      // Function keys: SS3 F1-F4, VT numbers, the Linux console's forms.
      {"f1 ss3", E + "OP", KeyF1, true},
      {"f2 ss3", E + "OQ", KeyF1 + 1, true},
      {"f3 ss3", E + "OR", KeyF1 + 2, true},
      {"f4 ss3", E + "OS", KeyF1 + 3, true},
      {"f1 vt", E + "[11~", KeyF1, true},
      {"f4 vt", E + "[14~", KeyF1 + 3, true},
      {"f5 vt", E + "[15~", KeyF1 + 4, true},
      {"f6 vt", E + "[17~", KeyF1 + 5, true},
      {"f8 vt", E + "[19~", KeyF1 + 7, true},
      {"f10 vt", E + "[21~", KeyF10, true},
      {"f1 linux", E + "[[A", KeyF1, true},
      {"f5 linux", E + "[[E", KeyF1 + 4, true},
      {"f11", E + "[23~", 139, true},
      {"f12", E + "[24~", 140, true},
      {"shift+tab", E + "[Z", KeyShiftTab, true},
      // Modifiers: Shift arrows are the arrows; Ctrl and Alt forms as the PC
      // numbers them, or dropped where it has none (Ctrl+Up, Alt+Up).
      {"shift+up", E + "[1;2A", KeyUp, true},
      {"ctrl+left", E + "[1;5D", 115 + 128, true},
      {"ctrl+right", E + "[1;5C", 116 + 128, true},
      {"ctrl+home", E + "[1;5H", 119 + 128, true},
      {"ctrl+pgdn", E + "[6;5~", 118 + 128, true},
      {"ctrl+pgup", E + "[5;5~", 132 + 6, true},
      {"ctrl+up dropped", E + "[1;5A", std::nullopt, true},
      {"alt+up dropped", E + "[1;3A", std::nullopt, true},
      {"shift+f1", E + "[1;2P", 84 + 128, true},
      {"ctrl+f1", E + "[11;5~", 94 + 128, true},
      {"alt+f10", E + "[21;3~", 113 + 128, true},
      {"ctrl+shift+f2 is ctrl+f2", E + "[12;6~", 95 + 128, true},
      {"esc-prefixed up is alt+up", E + E + "[A", std::nullopt, true},
      {"esc-prefixed f1 is alt+f1", E + E + "OP", 104 + 128, true},
      // Keypad 5 is an extended key that GetKey drops.
      {"keypad 5", E + "[E", std::nullopt, true},
      {"keypad 5 linux", E + "[G", std::nullopt, true},
      // Keypad in application mode: its characters.
      {"keypad enter", E + "OM", 13, false},
      {"keypad 7", E + "Ow", '7', false},
      {"keypad minus", E + "Om", '-', false},
      // Alt with a key.
      {"alt+a", E + "a", 30 + 128, true},
      {"alt+Q", E + "Q", 16 + 128, true},
      {"alt+m", E + "m", 50 + 128, true},
      {"alt+1", E + "1", 120 + 128, true},
      {"alt+0", E + "0", 129 + 6, true},
      {"alt+=", E + "=", 131 + 6, true},
      {"alt+comma nothing", E + ",", std::nullopt, false},
      {"alt+enter nothing", E + "\r", std::nullopt, false},
      {"alt+e-acute nothing", E + "\xc3\xa9", std::nullopt, false},
      // Unknown sequences are swallowed whole.
      {"unknown csi letter", E + "[5n", std::nullopt, false},
      {"unknown tilde number", E + "[99~", std::nullopt, false},
      {"private csi", E + "[?1;2c", std::nullopt, false},
      {"intermediate byte", E + "[1 q", std::nullopt, false},
      {"too many parameters", E + "[1;2;3~", std::nullopt, false},
      {"unknown ss3", E + "Oz", std::nullopt, false},
      {"bad modifier", E + "[1;99A", std::nullopt, false},
      // The modifier parameter: Meta (8) counts as Alt; 16, every modifier
      // held, is the highest there is.
      {"meta+f1 is alt+f1", E + "[1;9P", 104 + 128, true},
      {"all four held on f10 is alt+f10", E + "[21;16~", 113 + 128, true},
      {"modifier past all four", E + "[21;17~", std::nullopt, false},
      // The longest sequence there may be: 32 bytes with its final byte.
      {"home in 32 bytes", E + "[" + std::string(28, '0') + "1~", KeyHome, true},
      {"linux console unknown", E + "[[Z", std::nullopt, false},
      // Ordinary bytes.
      {"letter", "a", 'a', false},
      {"enter", "\r", 13, false},
      {"tab", "\t", 9, false},
      {"ctrl+h", "\x08", 8, false},
      {"del byte is backspace", "\x7f", 8, false},
      {"nul is extended 3, dropped", std::string(1, '\0'), std::nullopt, true},
      // UTF-8 characters that code page 437 has.
      {"e acute", "\xc3\xa9", 130, false},
      {"pound", "\xc2\xa3", 156, false},
      {"light shade", "\xe2\x96\x91", 176, false},
      {"house", "\xe2\x8c\x82", 127, false},
      {"greek beta look-alike", "\xce\xb2", 225, false},
      // ... and those it lacks, or that would act as control keys.
      {"euro", "\xe2\x82\xac", std::nullopt, false},
      {"emoji", "\xf0\x9f\x98\x80", std::nullopt, false},
      {"left arrow glyph is not esc", "\xe2\x86\x90", std::nullopt, false},
      {"note glyph is not enter", "\xe2\x99\xaa", std::nullopt, false},
      {"overlong slash", "\xe0\x80\xaf", std::nullopt, false},
      {"lone continuation", "\x80", std::nullopt, false},
  };
}

TEST(DecodeKeyTest, TableOfSequences) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const DecodedKey decoded = DecodeKey(c.Bytes, false);
    ASSERT_NE(decoded.Status, DecodeStatus::NeedMore);
    EXPECT_EQ(decoded.Used, c.Bytes.size());
    if (decoded.Status == DecodeStatus::Key) {
      EXPECT_EQ(decoded.Key.Char == 0, c.Extended);
      EXPECT_EQ(CodeOf(decoded.Key), c.Code);
    } else {
      EXPECT_FALSE(c.Code.has_value());
    }
    // A complete sequence decodes the same when nothing follows it.
    const DecodedKey atEnd = DecodeKey(c.Bytes, true);
    EXPECT_EQ(atEnd.Status, decoded.Status);
    EXPECT_EQ(atEnd.Used, decoded.Used);
    EXPECT_EQ(atEnd.Key, decoded.Key);
  }
}

TEST(DecodeKeyTest, FollowingBytesAreLeftForTheNextKey) {
  const DecodedKey up = DecodeKey(E + "[Ab", false);
  EXPECT_EQ(up.Status, DecodeStatus::Key);
  EXPECT_EQ(up.Used, 3u);
  const DecodedKey e = DecodeKey("\xc3\xa9x", false);
  EXPECT_EQ(e.Used, 2u);
  EXPECT_EQ(e.Key, (KeyStroke{130, 0}));
}

TEST(DecodeKeyTest, UnfinishedSequencesWaitForMore) {
  for (const std::string& bytes :
       {E, E + "[", E + "O", E + "[1", E + "[1;", E + "[1;5", E + "[[", E + E, E + E + "[",
        std::string("\xc3"), std::string("\xe2\x96")}) {
    SCOPED_TRACE(bytes);
    const DecodedKey decoded = DecodeKey(bytes, false);
    EXPECT_EQ(decoded.Status, DecodeStatus::NeedMore);
    EXPECT_EQ(decoded.Used, 0u);
  }
  EXPECT_EQ(DecodeKey("", false).Status, DecodeStatus::NeedMore);
  EXPECT_EQ(DecodeKey("", true).Status, DecodeStatus::NeedMore);
}

TEST(DecodeKeyTest, WhatArrivedIsAllThereIsOnceTheWaitIsOver) {
  struct Final {
    std::string Bytes;
    DecodeStatus Status;
    std::size_t Used;
    KeyStroke Key;
  };
  const std::vector<Final> cases = {
      {E, DecodeStatus::Key, 1, {27, 0}},                  // a lone Esc
      {E + E, DecodeStatus::Key, 1, {27, 0}},              // the first of two
      {E + "O", DecodeStatus::Key, 2, {0, 24}},            // Alt+O
      {E + "[", DecodeStatus::Swallowed, 2, {}},           // Alt+[ has no code
      {E + "[1;5", DecodeStatus::Swallowed, 5, {}},        // broken off
      {std::string("\xe2\x96"), DecodeStatus::Swallowed, 2, {}},
  };
  for (const Final& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const DecodedKey decoded = DecodeKey(c.Bytes, true);
    EXPECT_EQ(decoded.Status, c.Status);
    EXPECT_EQ(decoded.Used, c.Used);
    EXPECT_EQ(decoded.Key, c.Key);
  }
}

TEST(DecodeKeyTest, EscFollowedByAnotherKey) {
  // Esc then a second Esc: a lone Esc, the second one starts the next key.
  const DecodedKey twice = DecodeKey(E + E + "x", false);
  EXPECT_EQ(twice.Key, (KeyStroke{27, 0}));
  EXPECT_EQ(twice.Used, 1u);
  // A sequence broken off by a control byte: what came before is dropped,
  // the byte is the next key.
  const DecodedKey broken = DecodeKey(E + "[1\r", false);
  EXPECT_EQ(broken.Status, DecodeStatus::Swallowed);
  EXPECT_EQ(broken.Used, 3u);
  EXPECT_EQ(DecodeKey("\r", false).Key, (KeyStroke{13, 0}));
  // "Esc O" broken off by a control byte was Alt+O.
  const DecodedKey altO = DecodeKey(E + "O\r", false);
  EXPECT_EQ(altO.Key, (KeyStroke{0, 24}));
  EXPECT_EQ(altO.Used, 2u);
  // A malformed UTF-8 sequence gives up at the byte that breaks it.
  const DecodedKey cut = DecodeKey("\xe2\x96" "a", false);
  EXPECT_EQ(cut.Status, DecodeStatus::Swallowed);
  EXPECT_EQ(cut.Used, 2u);
}

TEST(DecodeKeyTest, EndlessSequenceIsCutOff) {
  const std::string endless = E + "[" + std::string(40, '1');
  const DecodedKey decoded = DecodeKey(endless, false);
  EXPECT_EQ(decoded.Status, DecodeStatus::Swallowed);
  // The first 32 bytes go; the rest starts the next key.
  EXPECT_EQ(decoded.Used, 32u);
}

}  // namespace
