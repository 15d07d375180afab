#pragma once
// The control sequences with which the screen is painted on a terminal,
// taken from the terminal's terminfo entry, or the sequences every
// xterm-like terminal understands where terminfo has no entry for it.

#include <array>
#include <optional>
#include <string>
#include <vector>

struct TerminalCaps {
  // Moves the cursor to cell number i of the 80 x 25 screen (row-major,
  // counted from 0 at the top left).
  std::vector<std::string> CursorTo;
  // Sets the foreground or background to a PC colour 0 to 15.
  std::array<std::string, 16> Foreground;
  std::array<std::string, 16> Background;
  // A terminal of eight colours: a bright foreground is bold with the dark
  // colour (Foreground[8 + n] is then Foreground[n]), and a bright
  // background shows as the dark one.
  bool BrightByBold = false;
  std::string Bold;
  // Turns every attribute off.
  std::string Reset;
  // Clears the screen and homes the cursor.
  std::string Clear;
  std::string HideCursor;
  std::string ShowCursor;
  // Cursor styles; all three empty when the terminal has none.
  std::string CursorBar;
  std::string CursorBlock;
  std::string CursorDefault;
  // Enters and leaves the alternate screen; empty when there is none.
  std::string EnterAlternate;
  std::string LeaveAlternate;
  // Writing the bottom right cell scrolls the screen up (automatic margins
  // without the delayed wrap), so that cell is never written.
  bool LastCellScrolls = false;
};

// The sequences of an xterm-like terminal of 16 colours.
TerminalCaps AnsiTerminalCaps();

// The sequences of the named terminal from terminfo. Eight-colour entries
// use bold for the bright foregrounds, unless brightColours says the
// terminal has the 16 colours all the same (then the 16-colour sequences of
// AnsiTerminalCaps serve). A name that terminfo does not know gives
// AnsiTerminalCaps. Nothing for a terminal that cannot move its cursor to
// a given place (such as "dumb").
std::optional<TerminalCaps> TerminalCapsFor(const std::string& term,
                                            bool brightColours);

// TerminalCapsFor the terminal named by the environment: TERM, with
// COLORTERM set (to anything) taken as the sign of 16 colours or more.
std::optional<TerminalCaps> TerminalCapsFromEnvironment();
