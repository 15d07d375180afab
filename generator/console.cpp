/*
 * Writes the run's messages either as plain text lines or onto a screen grid, and whether Screen
 * is set decides which at every step. In plain mode the pieces gather in Line until ConsoleLineEnd
 * converts them and sends them to the selected stream. On the screen each piece is drawn and shown
 * at once, and Line stays empty. Warnings bypass this path and have a list of their own.
 */
#include "generator/console.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/host/terminal.h"
#include "common/screen_grid.h"

namespace {

constexpr std::string_view WarningLabel = "Warning : ";

std::ostream* StreamOf(const Console& console) {
  return console.Stream == ConsoleStream::Errors ? console.Errors : console.Progress;
}

// A piece of the current line: in colour fg on black at the cursor of the
// screen's window, or kept for its line in plain mode, where colours are not
// shown.
void PutText(Console& console, std::uint8_t fg, std::string_view text) {
  if (console.Screen != nullptr) {
    SetTextColours(console.Window, fg, 0);
    WriteToWindow(*console.Screen, console.Window, text);
    ShowConsoleScreen(console);
    return;
  }
  console.Line.append(text);
}

}  // namespace

// The console keeps only pointers, so both streams must outlive it.
Console PlainConsole(std::ostream& progress, std::ostream& errors) {
  Console console;
  console.Progress = &progress;
  console.Errors = &errors;
  return console;
}

Console ScreenConsole(ScreenGrid& screen, TerminalScreen* terminal) {
  Console console;
  console.Screen = &screen;
  console.Terminal = terminal;
  console.Window = WholeScreenWindow();
  console.Window.Attr = ReadCell(screen, screen.CursorColumn, screen.CursorRow).Attr;
  return console;
}

bool ConsoleOnScreen(const Console& console) { return console.Screen != nullptr; }

void ShowConsoleScreen(Console& console) {
  // A terminal that has gone away refuses the bytes; the run goes on
  // without it.
  if (console.Screen != nullptr && console.Terminal != nullptr) {
    console.Terminal->Show(*console.Screen);
  }
}

void EndConsoleScreen(Console& console, int windowBottom, int cursorRow) {
  if (console.Screen == nullptr) return;
  ScreenGrid& screen = *console.Screen;
  SetCursorVisible(screen, true);
  SetTextWindow(screen, console.Window, 1, 1, ScreenColumns - 1, windowBottom);
  MoveConsoleCursor(screen, console.Window, 1, cursorRow);
  ShowConsoleScreen(console);
}

void SelectConsoleStream(Console& console, ConsoleStream stream) {
  if (stream == console.Stream) return;
  // The open line has to end before Stream changes, because ConsoleLineEnd picks its target from
  // Stream; otherwise progress text would land among the errors.
  if (!console.Line.empty()) ConsoleLineEnd(console);
  console.Stream = stream;
}

void WriteColoured(Console& console, std::uint8_t fg, std::string_view text) {
  PutText(console, fg, text.substr(0, ConsoleTextMax));
}

void WriteColouredLine(Console& console, std::uint8_t fg, std::string_view text) {
  WriteColoured(console, fg, text);
  ConsoleLineEnd(console);
}

void WriteColouredWhole(Console& console, std::uint8_t fg, std::string_view text) {
  while (!text.empty()) {
    WriteColoured(console, fg, text.substr(0, ConsoleTextMax));
    // The min keeps the last step within the text, as remove_prefix must not pass its end: 200
    // characters go out as 80, 80 and 40.
    text.remove_prefix(std::min(text.size(), ConsoleTextMax));
  }
}

void WriteLabelled(Console& console, std::string_view label, std::string_view value) {
  WriteColoured(console, 15, label);
  WriteColouredLine(console, 7, value);
}

void WriteHighlighted(Console& console, std::string_view text) {
  for (char ch : text.substr(0, HighlightedTextMax)) {
    // Where char is signed, bytes from 128 up would be negative; the cast gives the code page
    // value. Since each call passes one character, the cut at 80 never applies here.
    const auto code = static_cast<std::uint8_t>(ch);
    WriteColoured(console, CharClassColour(code), std::string_view(&ch, 1));
  }
}

void WriteHighlightedLine(Console& console, std::string_view text) {
  WriteHighlighted(console, text);
  ConsoleLineEnd(console);
}

void WriteWarning(Console& console, std::string_view text) {
  // The list is kept in plain mode as well, where it serves only to recognise a repeated text.
  if (std::find(console.Warnings.begin(), console.Warnings.end(), text) != console.Warnings.end()) {
    return;
  }
  console.Warnings.emplace_back(text);
  // Line is left alone, so a warning given in the middle of a plain line comes out before that
  // line.
  if (console.Screen != nullptr || console.Errors == nullptr) return;
  *console.Errors << Cp437ToUtf8(std::string(WarningLabel) + std::string(text)) << '\n'
                  << std::flush;
}

void WriteHeldWarnings(const Console& console, std::ostream& out) {
  if (console.Screen == nullptr) return;
  for (const std::string& text : console.Warnings) {
    out << Cp437ToUtf8(std::string(WarningLabel) + text) << '\n';
  }
  out.flush();
}

void ConsoleLineEnd(Console& console) {
  if (console.Screen != nullptr) {
    WindowLineEnd(*console.Screen, console.Window);
    ShowConsoleScreen(console);
    return;
  }
  std::ostream* out = StreamOf(console);
  // Flushing each line lets a log or pipe show progress while the run is still going. Without a
  // stream the text is dropped, yet Line is still cleared.
  if (out != nullptr) *out << Cp437ToUtf8(console.Line) << '\n' << std::flush;
  console.Line.clear();
}

void FinishConsole(Console& console) {
  if (console.Screen != nullptr) {
    ShowConsoleScreen(console);
    return;
  }
  // Without the test, a console whose last line has already ended would write an extra blank one.
  if (!console.Line.empty()) ConsoleLineEnd(console);
  if (console.Progress != nullptr) console.Progress->flush();
  if (console.Errors != nullptr) console.Errors->flush();
}
