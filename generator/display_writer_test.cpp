/*
 * Checks the exact bytes that the display writer's statements append in ANSI, AVATAR and ASCII,
 * and the colours the writer remembers afterwards. Adds runs one statement and returns only what
 * it appended. The colour and clear tests carry one writer through a sequence, so an expected
 * value there depends on the calls above it. Alone gives a statement a fresh writer, which suits
 * gaps, fields and runs, whose bytes depend only on the emulation and the arguments.
 */
#include "generator/display_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/bulletin_bytes.h"

namespace {

// The bytes a statement adds to what w has written.
std::string Adds(DisplayWriter& w, const std::function<void(DisplayWriter&)>& statement) {
  // The statement must only append. If it flushed or took the bytes, the writer could end up
  // shorter than this and substr would throw std::out_of_range.
  const std::size_t before = WrittenBytes(w).size();
  statement(w);
  // The view is taken again because the one used for the size does not cover the new bytes. The
  // result is a copy, so it outlives the writer that Alone destroys on return.
  return std::string(WrittenBytes(w).substr(before));
}

std::string Colours(DisplayWriter& w, int fg, int bg) {
  return Adds(w, [&](DisplayWriter& to) { WriteColours(to, fg, bg); });
}
std::string Fore(DisplayWriter& w, int fg) {
  return Adds(w, [&](DisplayWriter& to) { WriteForeground(to, fg); });
}
std::string Clear(DisplayWriter& w) {
  return Adds(w, WriteClear);
}
std::string Reset(DisplayWriter& w) {
  return Adds(w, WriteReset);
}

// What one statement writes on a writer of its own in emulation e.
std::string Alone(Emulation e, const std::function<void(DisplayWriter&)>& statement) {
  DisplayWriter w = DisplayWriterFor(e);
  return Adds(w, statement);
}

// The steps share one writer and cannot be reordered: each expected code is the difference from
// the colours left by the step before.
TEST(ColourCodes, AnsiSequenceSendsOnlyWhatChanged) {
  DisplayWriter w = DisplayWriterFor(Emulation::Ansi);
  EXPECT_EQ(Colours(w, 7, 0), Esc("[0;37;40m"));
  EXPECT_EQ(Fore(w, 14), Esc("[1;33m"));
  // Colour 14 already switched brightness on, so 15 needs only its colour number, 37.
  EXPECT_EQ(Fore(w, 15), Esc("[37m"));
  // Leaving the bright range takes "0;" to switch brightness off before the 37.
  EXPECT_EQ(Fore(w, 7), Esc("[0;37m"));
  EXPECT_EQ(Fore(w, 7), "");
  // The comparison is with the colours in State, where background 0 is still on record after the
  // foreground changes, so nothing differs.
  EXPECT_EQ(Colours(w, 7, 0), "");
  EXPECT_EQ(Colours(w, 7, 1), Esc("[0;37;44m"));
  // Background 9 modulo 8 is 1, the same as before, but the new foreground alone makes the whole
  // code go out: reset, bold, 37 for 15 - 8 = 7, and 44 for background 1.
  EXPECT_EQ(Colours(w, 15, 9), Esc("[0;1;37;44m"));
  // State holds the reduced background, 1 and not 9, so a later comparison is between values of 0
  // to 7.
  EXPECT_EQ(w.State.LastBackground, 1);
  EXPECT_TRUE(w.State.BrightOn);
}

TEST(ColourCodes, AnsiColourNumbersFollowThePcToAnsiMap) {
  // PC colour order: black, blue, green, cyan, red, magenta, brown, grey.
  const std::vector<int> ansi = {0, 4, 2, 6, 1, 5, 3, 7};
  // For pc = 1 the number is 4: the pair gives "0;34;44" and the bright foreground 9 gives "1;34".
  // The bright colour reuses the number of its dark partner.
  for (int pc = 0; pc < 8; ++pc) {
    DisplayWriter w = DisplayWriterFor(Emulation::Ansi);
    const std::string n = std::to_string(ansi[static_cast<std::size_t>(pc)]);
    EXPECT_EQ(Colours(w, pc, pc), Esc("[0;3" + n + ";4" + n + "m")) << pc;
    EXPECT_EQ(Fore(w, pc + 8), Esc("[1;3" + n + "m")) << pc;
  }
}

TEST(ColourCodes, AvatarSendsAttributeBytes) {
  DisplayWriter w = DisplayWriterFor(Emulation::Avatar);
  EXPECT_EQ(Colours(w, 7, 0), Bytes({22, 1, 7}));
  EXPECT_EQ(Fore(w, 14), Bytes({22, 1, 14}));
  EXPECT_EQ(Fore(w, 14), "");
  // Unlike ANSI, WriteColours always sends, also when nothing changed.
  EXPECT_EQ(Colours(w, 14, 0), Bytes({22, 1, 14}));
  // The attribute is foreground + 16 * background, with 9 reduced to 1: 15 + 16 = 31.
  EXPECT_EQ(Colours(w, 15, 9), Bytes({22, 1, 15 + 16}));
  // An AVATAR attribute carries both colours, so a foreground change has to repeat the kept
  // background: 12 + 16 = 28.
  EXPECT_EQ(Fore(w, 12), Bytes({22, 1, 12 + 16}));
}

TEST(ColourCodes, AsciiSendsNothingButTheFormFeed) {
  DisplayWriter w = DisplayWriterFor(Emulation::Ascii);
  EXPECT_EQ(Colours(w, 15, 1), "");
  EXPECT_EQ(Fore(w, 3), "");
  EXPECT_EQ(Reset(w), "");
  EXPECT_EQ(Clear(w), "\f");
  // The colour is recorded in ASCII too, although no byte was written for it.
  EXPECT_EQ(w.State.LastForeground, 3);
}

TEST(ClearScreen, AnsiKeepsTheColoursKnown) {
  DisplayWriter w = DisplayWriterFor(Emulation::Ansi);
  // Called for its effect on the writer. Without a colour on record, Fore(w, 7) below would write
  // a code whether or not the clear kept the state.
  Colours(w, 7, 0);
  EXPECT_EQ(Clear(w), Esc("[2J"));
  EXPECT_EQ(Fore(w, 7), "");
}

TEST(ClearScreen, AvatarFormFeedForgetsTheForegroundOnly) {
  DisplayWriter w = DisplayWriterFor(Emulation::Avatar);
  EXPECT_EQ(Colours(w, 7, 1), Bytes({22, 1, 7 + 16}));
  EXPECT_EQ(Clear(w), "\f");
  EXPECT_EQ(w.State.LastForeground, -1);
  EXPECT_EQ(w.State.LastBackground, 1);
  // The same foreground as before the form feed is sent again, on the kept
  // background.
  EXPECT_EQ(Fore(w, 7), Bytes({22, 1, 7 + 16}));
}

// The statements' bytes follow one another in the order the statements
// run: the colours, the clear, and the colour sent again after it.
TEST(Statements, WriteInTheOrderTheyRun) {
  DisplayWriter w = DisplayWriterFor(Emulation::Avatar);
  WriteColours(w, 7, 0);
  WriteClear(w);
  WriteLineEnd(w);
  WriteForeground(w, 7);
  WriteText(w, "Title");
  WriteWaitForEnter(w);
  // The second 22, 1, 7 is there only because the form feed made the writer forget foreground 7;
  // without the clear, WriteForeground would have written nothing.
  EXPECT_EQ(TakeBytes(w), Bytes({22, 1, 7, 12, 13, 10, 22, 1, 7}) + "Title" + Bytes({1}));
  EXPECT_EQ(WrittenBytes(w), "");
  // The colours in force stay with the writer once its bytes are taken.
  EXPECT_EQ(Fore(w, 7), "");
}

TEST(ResetAttributes, CodesPerEmulationLeaveTheColoursAlone) {
  for (Emulation e : AllEmulations) {
    DisplayWriter w = DisplayWriterFor(e);
    // Bright foreground 14 on background 2 differs from the plain attribute 7 in both colours, so
    // a reset that touched State would show in the checks below.
    Colours(w, 14, 2);
    const std::string expected = e == Emulation::Ansi     ? Esc("[0m")
                                 : e == Emulation::Avatar ? Bytes({22, 1, 7})
                                                          : "";
    EXPECT_EQ(Reset(w), expected);
    EXPECT_EQ(w.State.LastForeground, 14);
    EXPECT_EQ(w.State.LastBackground, 2);
    EXPECT_TRUE(w.State.BrightOn);
  }
}

TEST(NewWriter, HasSentNoColourYet) {
  const DisplayWriter w = DisplayWriterFor(Emulation::Avatar);
  EXPECT_EQ(w.State.CurrentEmulation, Emulation::Avatar);
  EXPECT_EQ(w.State.LastForeground, -1);
  EXPECT_EQ(w.State.LastBackground, -1);
  EXPECT_FALSE(w.State.BrightOn);
  EXPECT_EQ(WrittenBytes(w), "");
}

TEST(Gaps, SpacesOrCursorForward) {
  struct Case {
    Emulation e;
    int count;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Emulation::Ansi, 5, "     "},
      {Emulation::Ansi, 6, Esc("[6C")},
      {Emulation::Ansi, 99, Esc("[99C")},
      {Emulation::Ansi, 300, Esc("[300C")},
      {Emulation::Ansi, 0, ""},
      {Emulation::Ascii, 6, "      "},
      {Emulation::Ascii, -4, ""},
      {Emulation::Ascii, 300, std::string(255, ' ')},
      {Emulation::Avatar, 8, std::string(8, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Alone(c.e, [&](DisplayWriter& w) { WriteGap(w, c.count); }), c.expected) << c.count;
  }
  // Every width, short ones and long ones, and those between.
  for (Emulation e : AllEmulations) {
    // The range crosses the points where the output changes form: 0 to 1, 5 to 6 (cursor code), 9
    // to 10 (second digit), 32 to 33 (size of the copy), 99 to 100 (long gap) and 255 to 256 (cap
    // on spaces).
    for (int count = -1; count <= 300; ++count) {
      std::string expected;
      if (e == Emulation::Ansi && count > 5) {
        expected = Esc("[" + std::to_string(count) + "C");
      } else if (count > 0) {
        expected = std::string(static_cast<std::size_t>(std::min(count, 255)), ' ');
      }
      // ASSERT_EQ ends the test at the first wrong width, so one fault does not report hundreds of
      // widths.
      ASSERT_EQ(Alone(e, [&](DisplayWriter& w) { WriteGap(w, count); }), expected)
          << static_cast<int>(e) << " " << count;
    }
  }
}

// A long bulletin, through every growth of the writer's room, holds the
// pieces that each statement writes on a writer of its own from the same
// colours.
TEST(Statements, ALongRunOfThemHoldsEachOnesBytes) {
  for (Emulation e : AllEmulations) {
    DisplayWriter w = DisplayWriterFor(e);
    std::string expected;
    const auto both = [&](const std::function<void(DisplayWriter&)>& statement) {
      // The lone writer starts from a copy of w's colours, so it must be made and run before the
      // statement changes w. Otherwise an unchanged colour would write nothing here and the
      // expected bytes would be short.
      DisplayWriter alone{w.State, {}};
      statement(alone);
      expected += WrittenBytes(alone);
      statement(w);
    };
    both([](DisplayWriter& to) { WriteText(to, "heading"); });
    for (int i = 0; i < 2000; ++i) {
      // Since 7 and 16 share no factor, 16 rounds pass through all 16 colours (0, 7, 14, 5, ...),
      // mixing dark and bright ones.
      const int fg = (i * 7) % 16;
      both([&](DisplayWriter& to) { WriteForeground(to, fg); });
      both([&](DisplayWriter& to) { WriteGap(to, i % 130); });
      both([&](DisplayWriter& to) { WriteLeft(to, "Name", i % 30); });
      both([&](DisplayWriter& to) { WriteRight(to, "42", i % 12); });
      both([&](DisplayWriter& to) { WriteRun(to, SingleLineChar, i % 300); });
      // The foreground was just sent, but i % 8 differs from the round before, so ANSI has a
      // changed background to send in each round.
      both([&](DisplayWriter& to) { WriteColours(to, fg, i % 8); });
    }
    // Comparing inside EXPECT_TRUE keeps the two long texts out of a failure message; only the
    // emulation's number is added.
    EXPECT_TRUE(WrittenBytes(w) == expected) << static_cast<int>(e);
  }
}

TEST(Fields, AlignWithoutCutting) {
  const auto left = [](Emulation e, std::string_view text, int width) {
    return Alone(e, [&](DisplayWriter& w) { WriteLeft(w, text, width); });
  };
  const auto right = [](Emulation e, std::string_view text, int width) {
    return Alone(e, [&](DisplayWriter& w) { WriteRight(w, text, width); });
  };
  const auto centred = [](Emulation e, std::string_view text, int width) {
    return Alone(e, [&](DisplayWriter& w) { WriteCentred(w, text, width); });
  };
  const std::string longName(30, 'N');
  // The gap would be 26 - 30 = -4 columns, which WriteGap turns into nothing, so the name stays
  // whole.
  EXPECT_EQ(left(Emulation::Ascii, longName, 26), longName);
  EXPECT_EQ(right(Emulation::Ascii, longName, 26), longName);
  EXPECT_EQ(left(Emulation::Ascii, "Baud", 7), "Baud   ");
  EXPECT_EQ(left(Emulation::Ansi, "Username", 26), "Username" + Esc("[18C"));
  EXPECT_EQ(right(Emulation::Ascii, "NEW", 5), "  NEW");
  EXPECT_EQ(right(Emulation::Ansi, "7", 10), Esc("[9C") + "7");
  // (3 + 80) div 2 = 41 columns: the text after 38 empty ones.
  EXPECT_EQ(centred(Emulation::Ascii, "ABC", 80), std::string(38, ' ') + "ABC");
  // (4 + 80) div 2 = 42, less the 4 of the text, leaves 38 columns.
  EXPECT_EQ(centred(Emulation::Ansi, "ABCD", 80), Esc("[38C") + "ABCD");
}

TEST(CharRuns, RepeatCodeOrCharacters) {
  const auto run = [](Emulation e, char ch, int count) {
    return Alone(e, [&](DisplayWriter& w) { WriteRun(w, ch, count); });
  };
  EXPECT_EQ(run(Emulation::Avatar, SingleLineChar, 79), Bytes({25, 196, 79}));
  EXPECT_EQ(run(Emulation::Ansi, SingleLineChar, 79), std::string(79, SingleLineChar));
  EXPECT_EQ(run(Emulation::Ascii, '*', 300), std::string(255, '*'));
  // The count is cut to 255, the largest that fits the single count byte.
  EXPECT_EQ(run(Emulation::Avatar, '*', 300), Bytes({25, '*', 255}));
  EXPECT_EQ(run(Emulation::Avatar, '*', 0), "");
  EXPECT_EQ(run(Emulation::Ascii, '*', -1), "");
}

}  // namespace
