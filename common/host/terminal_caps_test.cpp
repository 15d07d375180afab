/*
 * Checks the control sequences offered for painting the screen, from the fixed 16-colour set
 * through named terminfo entries to the choice made from TERM and COLORTERM. Most expectations are
 * exact escape strings, so a changed byte fails here before it garbles a screen. The named cases
 * read the terminfo database of the machine that runs them, and their results depend on its
 * entries. AnsiTerminalCaps is checked on its own first, then serves as the yardstick for names
 * terminfo does not know.
 */
#include "common/host/terminal_caps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/screen_grid.h"
#include "tests/support/scoped_variable.h"

namespace {

// Terminfo writes a delay inside a capability as "$<5>", which tputs would consume. Sent to a
// terminal unprocessed, it would show up as text, so no sequence checked here may still hold the
// marker.
bool HasPadding(const TerminalCaps& caps) {
  for (const std::string& s : caps.CursorTo) {
    if (s.find("$<") != std::string::npos) return true;
  }
  for (const std::string* s : {&caps.Reset, &caps.Clear, &caps.Bold}) {
    if (s->find("$<") != std::string::npos) return true;
  }
  return false;
}

TEST(AnsiTerminalCaps, SixteenColoursAndCursorAddressing) {
  const TerminalCaps caps = AnsiTerminalCaps();
  ASSERT_EQ(caps.CursorTo.size(), static_cast<std::size_t>(ScreenCellCount));
  EXPECT_EQ(caps.CursorTo[0], "\x1b[1;1H");
  // CellIndex takes the column first, while the sequence has the row first: column 80 of row 1 is
  // cell 79 and gives "1;80".
  EXPECT_EQ(caps.CursorTo[CellIndex(80, 1)], "\x1b[1;80H");
  EXPECT_EQ(caps.CursorTo[CellIndex(1, 2)], "\x1b[2;1H");
  EXPECT_EQ(caps.CursorTo[CellIndex(80, 25)], "\x1b[25;80H");
  // PC colour order (blue before green before red) against the terminal's.
  const std::pair<int, const char*> foregrounds[] = {
      {0, "\x1b[30m"}, {1, "\x1b[34m"}, {2, "\x1b[32m"}, {3, "\x1b[36m"},
      {4, "\x1b[31m"}, {5, "\x1b[35m"}, {6, "\x1b[33m"}, {7, "\x1b[37m"},
      {8, "\x1b[90m"}, {9, "\x1b[94m"}, {14, "\x1b[93m"}, {15, "\x1b[97m"}};
  for (auto [colour, code] : foregrounds) {
    EXPECT_EQ(caps.Foreground[colour], code) << "colour " << colour;
  }
  // PC colour 1 is blue, which the terminal numbers 4, hence 40 + 4. Colour 14 is bright yellow:
  // 14 - 8 = 6, the terminal's 3, hence 100 + 3.
  EXPECT_EQ(caps.Background[1], "\x1b[44m");
  EXPECT_EQ(caps.Background[14], "\x1b[103m");
  EXPECT_FALSE(caps.BrightByBold);
}

TEST(TerminalCapsFor, SixteenColourEntryFromTerminfo) {
  const auto caps = TerminalCapsFor("xterm-256color", false);
  // Stops the test here when there is no value, since dereferencing an empty optional below would
  // be undefined.
  ASSERT_TRUE(caps.has_value());
  EXPECT_EQ(caps->CursorTo[0], "\x1b[1;1H");
  EXPECT_EQ(caps->CursorTo[CellIndex(80, 25)], "\x1b[25;80H");
  EXPECT_EQ(caps->Foreground[4], "\x1b[31m");
  EXPECT_EQ(caps->Foreground[9], "\x1b[94m");
  EXPECT_EQ(caps->Background[14], "\x1b[103m");
  EXPECT_FALSE(caps->BrightByBold);
  EXPECT_EQ(caps->HideCursor, "\x1b[?25l");
  EXPECT_EQ(caps->CursorBar, "\x1b[5 q");
  EXPECT_EQ(caps->CursorBlock, "\x1b[1 q");
  EXPECT_FALSE(caps->CursorDefault.empty());
  // Searched for rather than compared whole, because an entry may put further sequences beside the
  // switch to the alternate screen.
  EXPECT_NE(caps->EnterAlternate.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(caps->LeaveAlternate.find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalCapsFor, EightColourEntryUsesBoldUnlessToldOtherwise) {
  const auto eight = TerminalCapsFor("xterm", false);
  ASSERT_TRUE(eight.has_value());
  EXPECT_TRUE(eight->BrightByBold);
  EXPECT_EQ(eight->Bold, "\x1b[1m");
  EXPECT_EQ(eight->Foreground[1], "\x1b[34m");
  // Colour 9 repeats the sequence of colour 1 (9 - 8); the brightness has to come from Bold, sent
  // separately.
  EXPECT_EQ(eight->Foreground[9], "\x1b[34m");
  EXPECT_EQ(eight->Background[14], "\x1b[43m");

  const auto sixteen = TerminalCapsFor("xterm", true);
  ASSERT_TRUE(sixteen.has_value());
  EXPECT_FALSE(sixteen->BrightByBold);
  EXPECT_EQ(sixteen->Foreground[9], "\x1b[94m");
  EXPECT_EQ(sixteen->Background[14], "\x1b[103m");
}

TEST(TerminalCapsFor, OldAndUnknownAndDumbTerminals) {
  const auto vt100 = TerminalCapsFor("vt100", false);
  ASSERT_TRUE(vt100.has_value());
  // The vt100 entry is a useful case because terminfo gives its capabilities with delays.
  EXPECT_FALSE(HasPadding(*vt100));
  EXPECT_EQ(vt100->CursorTo[CellIndex(3, 2)], "\x1b[2;3H");
  EXPECT_TRUE(vt100->Foreground[7].empty());  // no colours at all

  const auto screen = TerminalCapsFor("screen", false);
  ASSERT_TRUE(screen.has_value());
  EXPECT_TRUE(screen->CursorBar.empty());  // no cursor styles
  EXPECT_TRUE(screen->CursorDefault.empty());

  // Unlike an unknown name, this one has an entry, but one without cursor addressing, so the
  // result is empty instead of the fallback.
  EXPECT_FALSE(TerminalCapsFor("dumb", false).has_value());

  const TerminalCaps ansi = AnsiTerminalCaps();
  for (const char* name : {"", "no-such-terminal-at-all"}) {
    const auto caps = TerminalCapsFor(name, false);
    ASSERT_TRUE(caps.has_value()) << name;
    EXPECT_EQ(caps->CursorTo, ansi.CursorTo) << name;
    EXPECT_EQ(caps->Foreground, ansi.Foreground) << name;
  }
}

// Whether writing the screen's last cell scrolls it: only on a terminal
// that wraps at the margin (am) and has no delayed wrap (xenl).
TEST(TerminalCapsFor, TheLastCellScrollsWithoutDelayedWrap) {
  const struct {
    const char* Term;
    bool Scrolls;
  } cases[] = {
      {"xterm-256color", false},  // am, xenl
      {"vt100", false},           // am, xenl
      {"ansi", true},             // am
      {"pcansi", true},           // am
      {"vt52", false},            // no wrap at all
  };
  for (const auto& c : cases) {
    const auto caps = TerminalCapsFor(c.Term, false);
    ASSERT_TRUE(caps.has_value()) << c.Term;
    EXPECT_EQ(caps->LastCellScrolls, c.Scrolls) << c.Term;
  }
  EXPECT_FALSE(AnsiTerminalCaps().LastCellScrolls);
}

TEST(TerminalCapsFromEnvironment, TermAndColourTerm) {
  {
    ScopedVariable term("TERM", "xterm");
    // Without this, a COLORTERM inherited from the shell that runs the tests would select the 16
    // colours and BrightByBold would be false.
    ScopedVariable colour("COLORTERM", std::nullopt);
    const auto caps = TerminalCapsFromEnvironment();
    ASSERT_TRUE(caps.has_value());
    EXPECT_TRUE(caps->BrightByBold);
  }
  {
    ScopedVariable term("TERM", "xterm");
    ScopedVariable colour("COLORTERM", "truecolor");
    const auto caps = TerminalCapsFromEnvironment();
    ASSERT_TRUE(caps.has_value());
    EXPECT_EQ(caps->Foreground[15], "\x1b[97m");
  }
  {
    // COLORTERM is left as it was: a terminal that cannot place its cursor is refused whatever its
    // colours.
    ScopedVariable term("TERM", "dumb");
    EXPECT_FALSE(TerminalCapsFromEnvironment().has_value());
  }
}

}  // namespace
