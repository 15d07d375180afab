#pragma once
// The generator's console: where its progress lines, the message of a
// planned stop and the report of a run-time failure are written.
//
// Plain mode (standard output is no full-screen terminal: cron, a pipe, a
// log file): every console line becomes one UTF-8 text line; the code page
// 437 bytes are turned into their glyphs, so no control or escape byte ever
// reaches the output. Colours are not shown. Progress lines go to the
// progress stream (standard output), error lines to the error stream
// (standard error).
//
// The writers keep the text of the line being written until its line end,
// so a line built from several pieces (a coloured label, then its value)
// leaves as one line.
//
// Screen mode (standard output is a terminal of at least 80 x 25): the same
// calls write in colour into the console's text window on the 80 x 25
// screen grid (the banner's message window once the banner is drawn), and
// the terminal shows the grid after every write. Both streams are the
// window then.
//
// Warnings (generator/run_warnings.h), each text once, are lines
// "Warning : <text>" on standard error: in plain mode written at once; on
// the screen kept until the screen has ended and written then, below the
// banner where the shell's prompt comes up (the message box holds nine
// lines and the run's own lines would scroll them away).
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen_grid.h"
#include "generator/console_window.h"

class TerminalScreen;

// Which stream the console's lines go to.
enum class ConsoleStream : std::uint8_t {
  Progress,  // what the run does: standard output
  Errors,    // planned stops and run-time failures: standard error
};

// The console of one run.
struct Console {
  std::ostream* Progress = nullptr;
  std::ostream* Errors = nullptr;
  ConsoleStream Stream = ConsoleStream::Progress;
  // Code page 437 text of the line being written, not yet ended.
  std::string Line;
  // Screen mode: the grid written on, the console's text window on it and
  // the terminal that shows it (none in tests). No grid in plain mode.
  ScreenGrid* Screen = nullptr;
  ConsoleWindow Window;
  TerminalScreen* Terminal = nullptr;
  // The warnings of the run so far, each text once.
  std::vector<std::string> Warnings;
};

// Longest text one WriteColoured call writes; the rest is cut off.
constexpr std::size_t ConsoleTextMax = 80;
// Longest text WriteHighlighted looks at.
constexpr std::size_t HighlightedTextMax = 255;

// A plain console over the two streams, writing progress lines.
Console PlainConsole(std::ostream& progress, std::ostream& errors);

// A console on the screen grid, shown by the terminal after every write
// (when there is one). Its window is the whole screen, its colours those of
// the cell at the cursor.
Console ScreenConsole(ScreenGrid& screen, TerminalScreen* terminal);

// Whether the console writes on the screen grid.
bool ConsoleOnScreen(const Console& console);

// Shows the grid on the terminal as it stands (after drawing that went
// straight to the grid). Nothing in plain mode.
void ShowConsoleScreen(Console& console);

// Where the end of a run leaves the cursor on the screen: row 23, below the
// banner, after a normal end or a planned stop; row 22, in a window of rows
// 1 to 22, after the report of a run-time failure.
constexpr int EndOfRunRow = 23;
constexpr int RunTimeReportRow = 22;

// The end of a run on the screen: the cursor made visible, the text window
// set to columns 1 to 79 and rows 1 to windowBottom, the cursor at column
// 1 of row cursorRow, and the screen shown; it then stays as it is, and the
// shell's prompt comes up at the cursor. Nothing in plain mode.
void EndConsoleScreen(Console& console, int windowBottom, int cursorRow);

// The stream of the following lines. A line left open is ended first when
// the stream changes.
void SelectConsoleStream(Console& console, ConsoleStream stream);

// The text, cut to 80 characters, at the cursor in colour fg (a PC text
// colour 0 to 15) on black; no line end.
void WriteColoured(Console& console, std::uint8_t fg, std::string_view text);
// WriteColoured, then a line end.
void WriteColouredLine(Console& console, std::uint8_t fg, std::string_view text);
// The whole text, however long (a host path), in colour fg: WriteColoured
// a piece of at most 80 characters at a time; no line end.
void WriteColouredWhole(Console& console, std::uint8_t fg, std::string_view text);
// The label in white (15), then the value in light grey (7) and a line end.
void WriteLabelled(Console& console, std::string_view label, std::string_view value);
// Every character of the text (up to 255) in the colour of its kind:
// capitals light grey, digits light cyan, small letters white, the rest
// light blue.
void WriteHighlighted(Console& console, std::string_view text);
// WriteHighlighted, then a line end.
void WriteHighlightedLine(Console& console, std::string_view text);
// Ends the current line (an empty line when nothing was written on it).
void ConsoleLineEnd(Console& console);
// A warning of the run: "Warning : " and the text as one line on the error
// stream, at once in plain mode; kept on the screen (WriteHeldWarnings).
// A text told before is not told again.
void WriteWarning(Console& console, std::string_view text);
// The warnings a console on the screen has kept, as UTF-8 lines on out;
// nothing for a plain console, which has written them.
void WriteHeldWarnings(const Console& console, std::ostream& out);
// Ends a line left open (a run-time report leaves its last line open) and
// flushes both streams; on the screen, shows the screen as it stands and
// leaves the cursor where it is. Called once when the run ends.
void FinishConsole(Console& console);
