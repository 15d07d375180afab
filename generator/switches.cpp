/*
 * Turns the command line into changed settings and an outcome, and tells which parameters were no
 * switch. Each parameter is normalised and looked up in one table, and EndingOutcome says whether
 * the word found ends the switches. The functions that walk the parameters go from first to last
 * and stop at the same ending switch, so they agree on which parameters count.
 * SwitchOffUnnamedEmulations works apart from the command line, on the bulletin names in the
 * settings.
 */
#include "generator/switches.h"

#include <array>
#include <string_view>

#include "common/text.h"

namespace {

// The bulletins whose names decide which emulations a run produces.
constexpr std::array<BulletinKind, 3> MailAndCallerKinds = {
    BulletinKind::Callers, BulletinKind::Inbound, BulletinKind::Outbound};

bool AllNamesEmpty(const Settings& settings, Emulation e) {
  for (BulletinKind kind : MailAndCallerKinds) {
    if (!NameOf(NamesOf(settings, kind), e).empty()) return false;
  }
  return true;
}

// The switches by their normalised text.
struct SwitchName {
  // Must be written as NormaliseSwitch leaves a parameter, in upper case with a leading "-", or
  // the exact comparison in SwitchWordOf can't match it.
  std::string_view Text;
  SwitchWord Word;
};
constexpr std::array<SwitchName, 11> SwitchNames = {{
    {"-?", SwitchWord::HelpScreen},
    {"-HELP", SwitchWord::HelpScreen},
    {"--HELP", SwitchWord::Usage},
    {"--VERSION", SwitchWord::Version},
    {"--CHECK", SwitchWord::Check},
    {"-SYSOP", SwitchWord::Sysop},
    {"-HIDDEN", SwitchWord::Hidden},
    {"-HANDLES", SwitchWord::Handles},
    {"-NOASCII", SwitchWord::NoAscii},
    {"-NOANSI", SwitchWord::NoAnsi},
    {"-NOAVATAR", SwitchWord::NoAvatar},
}};

// The outcome a switch ends the switches with; Run for the others.
SwitchOutcome EndingOutcome(SwitchWord word) {
  switch (word) {
    case SwitchWord::HelpScreen: return SwitchOutcome::Help;
    case SwitchWord::Usage: return SwitchOutcome::Usage;
    case SwitchWord::Version: return SwitchOutcome::Version;
    // Check and Unknown land here with the words that change a setting. A new switch that ends the
    // switches needs a case above, since every walk over the parameters relies on this function.
    default: return SwitchOutcome::Run;
  }
}

}  // namespace

std::string NormaliseSwitch(const std::string& parameter) {
  // The cut comes first, so a leading "/" counts among the 127 characters.
  std::string text = UpperCase(std::string_view(parameter).substr(0, SwitchTextMax));
  // Only the first character is changed: "/-help" becomes "--HELP" and so asks for the usage,
  // while "x/y" keeps its slash.
  if (!text.empty() && text[0] == '/') text[0] = '-';
  return text;
}

SwitchWord SwitchWordOf(const std::string& parameter) {
  const std::string text = NormaliseSwitch(parameter);
  for (const SwitchName& name : SwitchNames) {
    if (text == name.Text) return name.Word;
  }
  return SwitchWord::Unknown;
}

SwitchOutcome ApplySwitches(Settings& settings, const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    const SwitchWord word = SwitchWordOf(parameter);
    const SwitchOutcome ending = EndingOutcome(word);
    // Settings changed by earlier parameters stay changed: "-NOASCII -HELP -SYSOP" gives Help with
    // ASCII off and IncludeSysop untouched.
    if (ending != SwitchOutcome::Run) return ending;
    if (word == SwitchWord::Sysop) settings.IncludeSysop = true;
    if (word == SwitchWord::Hidden) settings.IncludeHidden = true;
    if (word == SwitchWord::Handles) settings.UseHandles = true;
    if (word == SwitchWord::NoAscii) settings.ASCII = false;
    if (word == SwitchWord::NoAnsi) settings.ANSi = false;
    if (word == SwitchWord::NoAvatar) settings.AVATAR = false;
  }
  return SwitchOutcome::Run;
}

std::vector<std::string> IgnoredOptions(const std::vector<std::string>& parameters) {
  std::vector<std::string> ignored;
  for (const std::string& parameter : parameters) {
    const SwitchWord word = SwitchWordOf(parameter);
    if (EndingOutcome(word) != SwitchOutcome::Run) break;
    // The parameter is kept as given, not as normalised. --check has a word of its own and so is
    // not listed, though ApplySwitches does nothing with it.
    if (word == SwitchWord::Unknown) ignored.push_back(parameter);
  }
  return ignored;
}

void ReportIgnoredOptions(Console& console, const std::vector<std::string>& parameters) {
  const std::vector<std::string> ignored = IgnoredOptions(parameters);
  if (ignored.empty()) return;
  SelectConsoleStream(console, ConsoleStream::Errors);
  for (const std::string& option : ignored) {
    WriteColoured(console, 15, "Ignored option : ");
    WriteColouredWhole(console, 7, option);
    ConsoleLineEnd(console);
  }
  SelectConsoleStream(console, ConsoleStream::Progress);
}

SwitchOutcome SwitchOutcomeOf(const std::vector<std::string>& parameters) {
  // ApplySwitches only writes to the settings and reads none of them, so they need no defaults
  // here.
  Settings ignored;
  return ApplySwitches(ignored, parameters);
}

bool AsksForCheck(const std::vector<std::string>& parameters) {
  bool check = false;
  for (const std::string& parameter : parameters) {
    const SwitchWord word = SwitchWordOf(parameter);
    // An ending switch wins even after --check: "--check -?" gives false.
    if (EndingOutcome(word) != SwitchOutcome::Run) return false;
    check = check || word == SwitchWord::Check;
  }
  return check;
}

// Only ever switches off: an emulation that -NOASCII, -NOANSI or -NOAVATAR has turned off stays
// off though its names are set.
void SwitchOffUnnamedEmulations(Settings& settings) {
  if (AllNamesEmpty(settings, Emulation::Ascii)) settings.ASCII = false;
  if (AllNamesEmpty(settings, Emulation::Ansi)) settings.ANSi = false;
  if (AllNamesEmpty(settings, Emulation::Avatar)) settings.AVATAR = false;
}
