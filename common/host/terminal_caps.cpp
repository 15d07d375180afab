/*
 * Produces a TerminalCaps either from sequences written out here or from the terminfo entry of a
 * named terminal. TerminalCapsFromEnvironment reads two variables and hands them to
 * TerminalCapsFor, which chooses between the two ways. setupterm puts the entry into terminfo's
 * global state, which the tiget calls and tiparm then work on, so CapsOfLoadedEntry may run only
 * between setupterm and del_curterm. Sequences are expanded into strings in advance, one cursor
 * move per cell, so a finished TerminalCaps needs terminfo no more.
 */
#include "common/host/terminal_caps.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "common/display_codes.h"
#include "common/screen_grid.h"

// terminfo's header defines many short macros; it comes last.
#include <term.h>

namespace {

// The terminal's colour number of a PC colour 0 to 15: the ANSI number,
// 8 more for a bright one.
int TerminalColour16(int pcColour) {
  // PC colour 9 gives 4 + 8 = 12. The sum needs AnsiColourOf to leave the bright bit out of its
  // result.
  return AnsiColourOf(pcColour) + (pcColour >= 8 ? 8 : 0);
}

std::string Csi(std::string_view body) {
  std::string out{EscapeByte, '['};
  out += body;
  return out;
}

void SetAnsiColours(TerminalCaps& caps) {
  for (int colour = 0; colour < 16; ++colour) {
    const int n = AnsiColourOf(colour);
    // The bright colours have code ranges of their own: colour 14 has n = 3 and gives foreground
    // 93 and background 103, where colour 6 gives 33 and 43.
    const bool bright = colour >= 8;
    caps.Foreground[static_cast<std::size_t>(colour)] =
        Csi((bright ? "9" : "3") + std::to_string(n) + "m");
    caps.Background[static_cast<std::size_t>(colour)] =
        Csi((bright ? "10" : "4") + std::to_string(n) + "m");
  }
  caps.BrightByBold = false;
}

// A terminfo string capability, with its padding delays ("$<5>")
// taken out; empty when the terminal does not have it.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr has two failure values: null for a capability the entry lacks, and -1 cast to a
  // pointer for a name that is no string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
    return {};
  }
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    // Delays are meant for tputs. These strings go to the terminal as they are, so a delay left in
    // would appear as text. A "$<" without its ">" is kept.
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        // p stops on the ">" and the loop's own step passes it.
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Expand(const std::string& capability, int p1) {
  if (capability.empty()) return {};
  // tiparm returns a buffer that its next call may overwrite, so the result is copied at once.
  const char* out = tiparm(capability.c_str(), p1);
  return out == nullptr ? std::string() : std::string(out);
}

std::string Expand(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  const char* out = tiparm(capability.c_str(), p1, p2);
  return out == nullptr ? std::string() : std::string(out);
}

// Reads the entry that setupterm loaded.
std::optional<TerminalCaps> CapsOfLoadedEntry(bool brightColours) {
  const std::string cup = Capability("cup");
  if (cup.empty()) return std::nullopt;

  TerminalCaps caps;
  caps.CursorTo.reserve(ScreenCellCount);
  for (int cell = 0; cell < ScreenCellCount; ++cell) {
    // cup takes the row before the column, both counted from 0: cell 82 is row 1, column 2. An
    // entry whose terminal counts from 1 adds the 1 itself.
    caps.CursorTo.push_back(
        Expand(cup, cell / ScreenColumns, cell % ScreenColumns));
  }

  const std::string setaf = Capability("setaf");
  const std::string setab = Capability("setab");
  const int colours = tigetnum("colors");
  // An entry with 16 colours or more comes before brightColours. tigetnum is negative when the
  // number is absent, which leads to the later branches; if none applies, the colour strings stay
  // empty.
  if (colours >= 16 && !setaf.empty() && !setab.empty()) {
    for (int colour = 0; colour < 16; ++colour) {
      caps.Foreground[static_cast<std::size_t>(colour)] =
          Expand(setaf, TerminalColour16(colour));
      caps.Background[static_cast<std::size_t>(colour)] =
          Expand(setab, TerminalColour16(colour));
    }
  } else if (brightColours) {
    SetAnsiColours(caps);
  } else if (!setaf.empty() && !setab.empty()) {
    caps.BrightByBold = true;
    for (int colour = 0; colour < 16; ++colour) {
      const int n = AnsiColourOf(colour);
      caps.Foreground[static_cast<std::size_t>(colour)] = Expand(setaf, n);
      caps.Background[static_cast<std::size_t>(colour)] = Expand(setab, n);
    }
  }
  caps.Bold = Capability("bold");
  caps.Reset = Capability("sgr0");
  caps.Clear = Capability("clear");
  caps.HideCursor = Capability("civis");
  caps.ShowCursor = Capability("cnorm");
  const std::string style = Capability("Ss");
  const std::string styleReset = Capability("Se");
  // A style is used only if it can also be undone; with one of the two missing, all three strings
  // stay empty.
  if (!style.empty() && !styleReset.empty()) {
    caps.CursorBar = Expand(style, 5);
    caps.CursorBlock = Expand(style, 1);
    caps.CursorDefault = styleReset;
  }
  caps.EnterAlternate = Capability("smcup");
  caps.LeaveAlternate = Capability("rmcup");
  // tigetflag gives -1 for a name that is no flag, so the results are compared with 0 instead of
  // being used as truth values.
  caps.LastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  return caps;
}

}  // namespace

TerminalCaps AnsiTerminalCaps() {
  TerminalCaps caps;
  caps.CursorTo.reserve(ScreenCellCount);
  for (int cell = 0; cell < ScreenCellCount; ++cell) {
    // These sequences count rows and columns from 1, unlike cup's parameters: cell 0 is "1;1" and
    // cell 1999 is "25;80".
    caps.CursorTo.push_back(Csi(std::to_string(cell / ScreenColumns + 1) +
                                ";" +
                                std::to_string(cell % ScreenColumns + 1) +
                                "H"));
  }
  SetAnsiColours(caps);
  caps.Bold = Csi("1m");
  caps.Reset = Csi("0m");
  caps.Clear = Csi("H") + Csi("2J");
  caps.HideCursor = Csi("?25l");
  caps.ShowCursor = Csi("?25h");
  caps.CursorBar = Csi("5 q");
  caps.CursorBlock = Csi("1 q");
  caps.CursorDefault = Csi("0 q");
  caps.EnterAlternate = Csi("?1049h");
  caps.LeaveAlternate = Csi("?1049l");
  caps.LastCellScrolls = false;
  return caps;
}

std::optional<TerminalCaps> TerminalCapsFor(const std::string& term,
                                            bool brightColours) {
  if (term.empty()) return AnsiTerminalCaps();
  int status = 0;
  // With a status pointer setupterm returns its failure; with null it would print a message and
  // end the program.
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0 || status != 1) {
    // No entry for it (or no terminfo at all): an unknown terminal today is
    // an xterm-like one, but a dumb one stays dumb.
    if (term == "dumb") return std::nullopt;
    return AnsiTerminalCaps();
  }
  std::optional<TerminalCaps> caps = CapsOfLoadedEntry(brightColours);
  // The strings in caps are copies, so the entry can go; kept, it would stay allocated after each
  // call.
  del_curterm(cur_term);
  return caps;
}

std::optional<TerminalCaps> TerminalCapsFromEnvironment() {
  const char* term = std::getenv("TERM");
  const char* colourTerm = std::getenv("COLORTERM");
  return TerminalCapsFor(term == nullptr ? std::string() : std::string(term),
                         colourTerm != nullptr && colourTerm[0] != '\0');
}
