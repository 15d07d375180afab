/*
 * Pins the exact bytes that the output layer gives for ASCII, ANSI and AVATAR. Colour tests run a
 * chain of calls on one OutputState, since what a call returns depends on the colours sent before
 * it; their lines cannot be reordered without changing the expected text. Gaps, fields, runs and
 * underlines depend on the emulation but not on the colours, so those tests use fresh states. The
 * Put variants are checked against the variants that return text, and the footer tests combine
 * colours, runs and the reset in one line.
 */
#include "generator/emulation_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/bulletin_bytes.h"

namespace {

// ResetOutputState keeps the emulation, so it can be set before the reset. Each call returns a
// state with no colour sent yet, and no test inherits colours from another.
OutputState StateFor(Emulation e) {
  OutputState state;
  state.CurrentEmulation = e;
  ResetOutputState(state);
  return state;
}

// Tests that depend on EnterPrompt set it themselves after this call instead of relying on its
// default.
Settings DefaultSettings() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// The codes are relative to the state. Going from 7 to 14 adds "1;" for bright, 14 to 15 stays
// bright and sends just "37", and 15 back to 7 needs "0;" because bright has to be switched off.
// SetColours with a change sends the full form, starting with 0 and naming both colours.
TEST(ColourCodes, AnsiSequenceSendsOnlyWhatChanged) {
  OutputState state = StateFor(Emulation::Ansi);
  EXPECT_EQ(SetColours(state, 7, 0), Esc("[0;37;40m"));
  EXPECT_EQ(SetForeground(state, 14), Esc("[1;33m"));
  EXPECT_EQ(SetForeground(state, 15), Esc("[37m"));
  EXPECT_EQ(SetForeground(state, 7), Esc("[0;37m"));
  EXPECT_EQ(SetForeground(state, 7), "");
  EXPECT_EQ(SetColours(state, 7, 0), "");
  EXPECT_EQ(SetColours(state, 7, 1), Esc("[0;37;44m"));
  // Background 9 is taken modulo 8, so it is sent as 1 (ANSI 44), and the reduced value is what
  // the state remembers. Foreground 15 sets bright and leaves 7, giving "0;1;37".
  EXPECT_EQ(SetColours(state, 15, 9), Esc("[0;1;37;44m"));
  EXPECT_EQ(state.LastBackground, 1);
  EXPECT_TRUE(state.BrightOn);
}

TEST(ColourCodes, AnsiColourNumbersFollowThePcToAnsiMap) {
  // PC colour order: black, blue, green, cyan, red, magenta, brown, grey.
  const std::vector<int> ansi = {0, 4, 2, 6, 1, 5, 3, 7};
  // For pc = 1 the table gives n = 4: SetColours sends "0;34;44", then foreground 9 is the same
  // colour made bright and sends "1;34". A new state per round keeps the previous colour from
  // shortening the code.
  for (int pc = 0; pc < 8; ++pc) {
    OutputState state = StateFor(Emulation::Ansi);
    const std::string n = std::to_string(ansi[static_cast<std::size_t>(pc)]);
    EXPECT_EQ(SetColours(state, pc, pc), Esc("[0;3" + n + ";4" + n + "m")) << pc;
    EXPECT_EQ(SetForeground(state, pc + 8), Esc("[1;3" + n + "m")) << pc;
  }
}

TEST(ColourCodes, AvatarSendsAttributeBytes) {
  OutputState state = StateFor(Emulation::Avatar);
  EXPECT_EQ(SetColours(state, 7, 0), Bytes({22, 1, 7}));
  EXPECT_EQ(SetForeground(state, 14), Bytes({22, 1, 14}));
  EXPECT_EQ(SetForeground(state, 14), "");
  // Unlike ANSI, SetColours always sends, also when nothing changed.
  EXPECT_EQ(SetColours(state, 14, 0), Bytes({22, 1, 14}));
  // The attribute is 15 + 16 * 1 = 31, with background 9 reduced to 1. The next call gives a
  // foreground alone, and its byte 12 + 16 = 28 shows that the remembered background is added in.
  EXPECT_EQ(SetColours(state, 15, 9), Bytes({22, 1, 15 + 16}));
  EXPECT_EQ(SetForeground(state, 12), Bytes({22, 1, 12 + 16}));
}

// 15 + 16 * 15 = 255 is the highest value that fits. Background 16 gives 1 + 256 = 257, which
// wraps to 1; AttributeByte itself does not reduce the background modulo 8.
TEST(ColourCodes, AttributeByteWrapsAtByte) {
  EXPECT_EQ(AttributeByte(7, 0), 7);
  EXPECT_EQ(AttributeByte(14, 1), 30);
  EXPECT_EQ(AttributeByte(15, 15), 255);
  EXPECT_EQ(AttributeByte(1, 16), 1);
}

// The colours are recorded even though ASCII sends none of them: after the two calls
// LastForeground is 3.
TEST(ColourCodes, AsciiSendsNothingButTheFormFeed) {
  OutputState state = StateFor(Emulation::Ascii);
  EXPECT_EQ(SetColours(state, 15, 1), "");
  EXPECT_EQ(SetForeground(state, 3), "");
  EXPECT_EQ(ResetAttributesCode(state), "");
  EXPECT_EQ(ClearScreenCode(state), "\f");
  EXPECT_EQ(state.LastForeground, 3);
}

// The ANSI clear code leaves the state alone, so asking for foreground 7 again afterwards costs no
// bytes.
TEST(ClearScreen, AnsiKeepsTheColoursKnown) {
  OutputState state = StateFor(Emulation::Ansi);
  SetColours(state, 7, 0);
  EXPECT_EQ(ClearScreenCode(state), Esc("[2J"));
  EXPECT_EQ(SetForeground(state, 7), "");
}

TEST(ClearScreen, AvatarFormFeedForgetsTheForegroundOnly) {
  OutputState state = StateFor(Emulation::Avatar);
  EXPECT_EQ(SetColours(state, 7, 1), Bytes({22, 1, 7 + 16}));
  EXPECT_EQ(ClearScreenCode(state), "\f");
  EXPECT_EQ(state.LastForeground, -1);
  EXPECT_EQ(state.LastBackground, 1);
  // The same foreground as before the form feed is sent again, on the kept
  // background.
  EXPECT_EQ(SetForeground(state, 7), Bytes({22, 1, 7 + 16}));
}

// Colours 14 on 2 are set first so that the state holds something to lose. 14 is 8 or more, hence
// BrightOn, and that holds in ASCII too, where nothing was sent.
TEST(ResetAttributes, CodesPerEmulationLeaveTheStateAlone) {
  for (Emulation e : {Emulation::Ascii, Emulation::Ansi, Emulation::Avatar}) {
    OutputState state = StateFor(e);
    SetColours(state, 14, 2);
    const std::string expected = e == Emulation::Ansi     ? Esc("[0m")
                                 : e == Emulation::Avatar ? Bytes({22, 1, 7})
                                                          : "";
    EXPECT_EQ(ResetAttributesCode(state), expected);
    EXPECT_EQ(state.LastForeground, 14);
    EXPECT_EQ(state.LastBackground, 2);
    EXPECT_TRUE(state.BrightOn);
  }
}

TEST(OutputStateReset, ForgetsColoursKeepsEmulation) {
  OutputState state = StateFor(Emulation::Avatar);
  SetColours(state, 12, 3);
  ResetOutputState(state);
  EXPECT_EQ(state.CurrentEmulation, Emulation::Avatar);
  EXPECT_EQ(state.LastForeground, -1);
  EXPECT_EQ(state.LastBackground, -1);
  EXPECT_FALSE(state.BrightOn);
}

TEST(Gaps, SpacesOrCursorForward) {
  struct Case {
    Emulation e;
    int count;
    std::string expected;
  };
  // 5 and 6 are the two sides of the ANSI switch from spaces to the cursor code. The limit of 255
  // applies to spaces alone: 300 columns stay 300 in the cursor code but become 255 spaces in
  // ASCII. AVATAR uses spaces even for 8 columns.
  const std::vector<Case> cases = {
      {Emulation::Ansi, 5, "     "},
      {Emulation::Ansi, 6, Esc("[6C")},
      {Emulation::Ansi, 300, Esc("[300C")},
      {Emulation::Ansi, 0, ""},
      {Emulation::Ascii, 6, "      "},
      {Emulation::Ascii, -4, ""},
      {Emulation::Ascii, 300, std::string(255, ' ')},
      {Emulation::Avatar, 8, std::string(8, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gap(StateFor(c.e), c.count), c.expected) << c.count;
  }
}

// Pieces put after a long text, through every growth of its room, are the
// pieces each state gives on its own.
TEST(Pieces, PutAfterTextAreTheSameBytes) {
  // Two states are needed, one for each way of building the text. Both must see the same calls in
  // the same order, or their remembered colours would differ and so would the codes.
  for (Emulation e : AllEmulations) {
    OutputState placedState = StateFor(e);
    OutputState aloneState = StateFor(e);
    PlacedText text;
    Put(text, "heading");
    std::string expected = "heading";
    // The moduli walk over the limits of the code: gaps up to 129 pass 6, 10 and 100 columns, runs
    // up to 299 pass the cap of 255, and widths below the length of "Name" or "42" give no gap.
    // Since 7 and 16 share no factor, fg takes all 16 values and differs from one round to the
    // next.
    for (int i = 0; i < 2000; ++i) {
      const int fg = (i * 7) % 16;
      PutForeground(text, placedState, fg);
      expected += SetForeground(aloneState, fg);
      PutGap(text, placedState, i % 130);
      expected += Gap(aloneState, i % 130);
      PutLeftField(text, placedState, "Name", i % 30);
      expected += LeftField(aloneState, "Name", i % 30);
      PutRightField(text, placedState, "42", i % 12);
      expected += RightField(aloneState, "42", i % 12);
      PutCharRun(text, placedState, SingleLineChar, i % 300);
      expected += CharRun(aloneState, SingleLineChar, i % 300);
      PutColours(text, placedState, fg, i % 8);
      expected += SetColours(aloneState, fg, i % 8);
    }
    // Compared as a truth value, so a failure reports the emulation number instead of printing
    // both long texts.
    EXPECT_TRUE(PlacedView(text) == expected) << static_cast<int>(e);
  }
}

// A text of 30 in a field of 26 leaves a gap of -4, which puts nothing, so the text comes back
// whole. The ANSI gaps are what remains of the width: 26 - 8 = 18 and 10 - 1 = 9.
TEST(Fields, AlignWithoutCutting) {
  const OutputState ascii = StateFor(Emulation::Ascii);
  const OutputState ansi = StateFor(Emulation::Ansi);
  const std::string longName(30, 'N');
  EXPECT_EQ(LeftField(ascii, longName, 26), longName);
  EXPECT_EQ(RightField(ascii, longName, 26), longName);
  EXPECT_EQ(LeftField(ascii, "Baud", 7), "Baud   ");
  EXPECT_EQ(LeftField(ansi, "Username", 26), "Username" + Esc("[18C"));
  EXPECT_EQ(RightField(ascii, "NEW", 5), "  NEW");
  EXPECT_EQ(RightField(ansi, "7", 10), Esc("[9C") + "7");
  // (3 + 80) div 2 = 41 columns: the text after 38 empty ones.
  EXPECT_EQ(Centred(ascii, "ABC", 80), std::string(38, ' ') + "ABC");
  // (4 + 80) div 2 = 42, less 4 is 38: the same start as for three characters, because the
  // division drops the half.
  EXPECT_EQ(Centred(ansi, "ABCD", 80), Esc("[38C") + "ABCD");
}

// The AVATAR code holds the count in one byte, so 300 becomes 255. The plain characters stop at
// the same number, which keeps the visible length equal in the three emulations.
TEST(CharRuns, RepeatCodeOrCharacters) {
  EXPECT_EQ(CharRun(StateFor(Emulation::Avatar), SingleLineChar, 79), Bytes({25, 196, 79}));
  EXPECT_EQ(CharRun(StateFor(Emulation::Ansi), SingleLineChar, 79),
            std::string(79, SingleLineChar));
  EXPECT_EQ(CharRun(StateFor(Emulation::Ascii), '*', 300), std::string(255, '*'));
  EXPECT_EQ(CharRun(StateFor(Emulation::Avatar), '*', 300), Bytes({25, '*', 255}));
  EXPECT_EQ(CharRun(StateFor(Emulation::Avatar), '*', 0), "");
  EXPECT_EQ(CharRun(StateFor(Emulation::Ascii), '*', -1), "");
}

// Titles of 19 and 20 characters both start after 30 columns, (19 + 80) div 2 - 19 and (20 + 80)
// div 2 - 20, so odd and even lengths are covered; their underlines start after 28.
TEST(TitleUnderlines, StartTwoColumnsLeftOfTheCentredTitle) {
  const OutputState ascii = StateFor(Emulation::Ascii);
  for (const std::string title : {"Todays Callers to X", "Todays Callers to XY", "A"}) {
    const std::string centred = Centred(ascii, title, 80);
    const std::string line = TitleUnderline(ascii, title, 80);
    const std::size_t titleStart = centred.find_first_not_of(' ');
    // ASSERT ends the test here, because titleStart - 2 is unsigned and would wrap to a huge
    // count.
    ASSERT_GE(titleStart, 2u);
    const std::string expected = std::string(titleStart - 2, ' ') + Bytes({196, 205}) +
                                 std::string(title.size(), DoubleLineChar) + Bytes({205, 196});
    EXPECT_EQ(line, expected) << title;
  }
  // Ten characters are centred after 45 - 10 = 35 columns, so the underline follows 33. In AVATAR
  // just the ten double lines under the title use the repeat code; the two characters at each end
  // are written as they are.
  EXPECT_EQ(TitleUnderline(StateFor(Emulation::Avatar), "0123456789", 80),
            std::string(33, ' ') + Bytes({196, 205, 25, 205, 10, 205, 196}));
  EXPECT_EQ(TitleUnderline(StateFor(Emulation::Ansi), "0123456789", 80),
            Esc("[33C") + Bytes({196, 205}) + std::string(10, DoubleLineChar) +
                Bytes({205, 196}));
}

// Has to match the name and version that BulletinFooter writes. Its 26 characters enter the column
// sums below, so another length changes the 38 and 49 as well.
const std::string Version = "Generated by Vespera v0.29";

// With the prompt: 2 + 1 + 26 + 1 + 38 + 9 + 2 = 79. Without it the line takes over the 9 + 2
// columns of the prompt and its end: 38 + 11 = 49.
TEST(Footer, AsciiIsSeventyNineColumnsEitherWay) {
  Settings settings = DefaultSettings();
  OutputState state = StateFor(Emulation::Ascii);
  settings.EnterPrompt = true;
  const std::string withPrompt = BulletinFooter(state, settings);
  EXPECT_EQ(withPrompt, Bytes({196, 196}) + " " + Version + " " +
                            std::string(38, SingleLineChar) + " [ENTER] " + Bytes({196, 196, 1}));
  EXPECT_EQ(withPrompt.size(), 79u + 1u);  // the Ctrl-A takes no column

  settings.EnterPrompt = false;
  const std::string plain = BulletinFooter(state, settings);
  EXPECT_EQ(plain, Bytes({196, 196}) + " " + Version + " " + std::string(49, SingleLineChar));
  EXPECT_EQ(plain.size(), 79u);
}

// After grey, the first colour switches bright on with "1;37"; the later ones (14, 15, 13, 15)
// stay bright and send just their number. The reset comes before the Ctrl-A, so it has been sent
// by the time the BBS waits.
TEST(Footer, AnsiWithPromptEndsWithResetAndCtrlA) {
  Settings settings = DefaultSettings();
  settings.EnterPrompt = true;
  OutputState state = StateFor(Emulation::Ansi);
  SetColours(state, 7, 0);
  EXPECT_EQ(BulletinFooter(state, settings),
            Esc("[1;37m") + Bytes({196, 196}) + " " + Esc("[33m") + Version + Esc("[37m") +
                " " + std::string(38, SingleLineChar) + " " + Esc("[35m") + "[ENTER]" +
                Esc("[37m") + " " + Bytes({196, 196}) + Esc("[0m") + Bytes({1}));
}

// The two leading line characters are written out, while the run of 49 is the three bytes 25, 196,
// 49. The footer ends with the reset 22, 1, 7 even without a prompt.
TEST(Footer, AvatarWithoutPromptUsesTheRepeatCode) {
  Settings settings = DefaultSettings();
  settings.EnterPrompt = false;
  OutputState state = StateFor(Emulation::Avatar);
  SetColours(state, 7, 0);
  EXPECT_EQ(BulletinFooter(state, settings),
            Bytes({22, 1, 15, 196, 196, ' ', 22, 1, 14}) + Version +
                Bytes({22, 1, 15, ' ', 25, 196, 49, 22, 1, 7}));
}

// Switching ANSI off empties that name alone; AVATAR keeps its own.
TEST(FileNames, OnlyForSwitchedOnEmulations) {
  Settings settings = DefaultSettings();
  const BulletinNames& names = NamesOf(settings, BulletinKind::Callers);
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ascii), "VESPERA.ASC");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ansi), "VESPERA.ANS");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Avatar), "VESPERA.AVT");
  settings.ANSi = false;
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Ansi), "");
  EXPECT_EQ(BulletinFileName(settings, names, Emulation::Avatar), "VESPERA.AVT");
}

}  // namespace
