#pragma once
// The command line of the generator: the switches of the help screen, read
// in any letter case with "/" for "-", and the Unix options --help,
// --version and --check; every other parameter is an ignored option.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "generator/console.h"

// A parameter as it is compared with the switches: letters a to z upper-cased,
// cut to 127 characters, a "/" in the first position turned into "-".
std::string NormaliseSwitch(const std::string& parameter);

// Longest parameter looked at.
constexpr std::size_t SwitchTextMax = 127;

enum class SwitchOutcome { Run, Help, Usage, Version };

// What one parameter is, once normalised.
enum class SwitchWord : std::uint8_t {
  Unknown,     // no switch: reported as an ignored option
  HelpScreen,  // -? -HELP
  Usage,       // --HELP
  Version,     // --VERSION
  Check,       // --CHECK (generator/run_check.h)
  Sysop,       // -SYSOP
  Hidden,      // -HIDDEN
  Handles,     // -HANDLES
  NoAscii,     // -NOASCII
  NoAnsi,      // -NOANSI
  NoAvatar,    // -NOAVATAR
};
SwitchWord SwitchWordOf(const std::string& parameter);

// Applies the parameters in order: -SYSOP, -HIDDEN, -HANDLES, -NOASCII,
// -NOANSI, -NOAVATAR; -? or -HELP gives Help (the help screen), --HELP
// Usage (the Unix usage) and --VERSION Version at once (later parameters
// are not looked at). Any other parameter changes nothing, --CHECK and
// --SYSOP among them.
SwitchOutcome ApplySwitches(Settings& settings, const std::vector<std::string>& parameters);

// The parameters, as given, that ApplySwitches passes over as no switch,
// up to the one that ends it early; in order.
std::vector<std::string> IgnoredOptions(const std::vector<std::string>& parameters);

// Writes "Ignored option : " and the parameter as given, whole, one line
// for each of IgnoredOptions, on the error stream; the console is left on
// the progress stream.
void ReportIgnoredOptions(Console& console, const std::vector<std::string>& parameters);

// What the parameters end in, as ApplySwitches finds it, without any
// settings to apply them to.
SwitchOutcome SwitchOutcomeOf(const std::vector<std::string>& parameters);

// True when --CHECK is among the parameters and none of them ends the
// switches (the help screen, the usage and the version come first).
bool AsksForCheck(const std::vector<std::string>& parameters);

// Switches an emulation off when its names among the Callers, Inbound and
// Outbound bulletins are all empty (the fax names take no part).
void SwitchOffUnnamedEmulations(Settings& settings);
