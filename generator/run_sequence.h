#pragma once
// The run of the generator, from the command line to "All Done": the
// directories and names the run needs are gathered into one RunContext, the
// control file and the switches are applied to the Settings, the checks
// stop the run early when nothing could be produced, then the readers,
// bulletin writers and importers are called in their fixed order.
//
// Every bulletin the run changes is staged in one BulletinSet and put in
// place at once after the last bulletin writer, before the imports: a BBS
// node sees last run's bulletins until then, never an emptied one or one
// with only some of its sections. A planned stop after the bulletins were
// emptied puts the set in place as it stands (emptied files stay emptied,
// whole sections written so far stay). A run-time failure puts nothing in
// place: every bulletin stays as it was before the run.
//
// One run at a time: once the text-files directory is known, the run takes
// its lock (common/host/run_lock.h) and holds it to the end, imports
// included; a run that still finds it held after 60 seconds ends with the
// planned stop 60. Holding it, the run first removes the temporary files
// that runs killed outright left in the directory.
//
// Exit codes: 0 after a normal run and after the help screen, the ErrorCode
// of a planned stop, 255 after a run-time failure.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>
#include "common/host/terminal_caps.h"
#include "common/settings.h"
#include "generator/bulletin_set.h"
#include "generator/console.h"
#include "generator/run_context.h"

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
// are not looked at). Any other parameter changes nothing, --SYSOP among
// them.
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

// Switches an emulation off when its names among the Callers, Inbound and
// Outbound bulletins are all empty (the fax names take no part).
void SwitchOffUnnamedEmulations(Settings& settings);

// Stages directory + name empty in bulletins: the file is created or
// emptied when the run commits its bulletins. Nothing for an empty name. A
// failure is a run-time failure (RunError).
void EmptyBulletinFile(BulletinSet& bulletins, const std::string& directory,
                       const std::string& name);

// The whole run with the given parameters (without the program name),
// console lines on the two streams. Returns the exit code. When the
// parameters ask for the version, its line "vespera v0.29" is all that is
// written (on the progress stream), before anything is read; so is the
// usage (generator/usage_text.h) when they ask for it. A parameter that is
// no switch is reported on the error stream once the run has begun
// (ReportIgnoredOptions), and the run goes on.
int RunGenerator(const std::vector<std::string>& parameters, std::ostream& progress,
                 std::ostream& errors);

// The whole run on the 80 x 25 screen shown on standard output, a terminal
// with these sequences: the banner, the progress lines in its message box,
// the screen left as drawn at the end. Returns the exit code.
int RunGeneratorOnScreen(const std::vector<std::string>& parameters, TerminalCaps caps);

// The program's run: on the screen when standard output is a terminal of at
// least 80 x 25 that can place its cursor, otherwise plain lines on the two
// streams, without a single escape byte. The version line and the usage are
// plain lines on any output.
int RunGeneratorOnStandardOutput(const std::vector<std::string>& parameters, std::ostream& progress,
                                 std::ostream& errors);
