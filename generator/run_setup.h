#pragma once
// The steps of a run that read its set-up and end it with a planned stop
// when it cannot be made: nothing to produce, the environment, CONFIG.RA and
// the RemoteAccess directories, the mailer's set-up and its log directory.
// They write nothing but console lines. The run (generator/run_sequence.h)
// and the check (generator/run_check.h) both take them, so that the check
// foresees the stops of a run exactly.
#include <array>
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "generator/console.h"
#include "generator/mailer_files.h"
#include "generator/run_context.h"

// A directory named by the environment (BGFAX, FD, IM): upper case, with a
// trailing backslash (none added to an empty text or to one ending in ":",
// "\" or "/"), cut to 255. The directory of VESPERA.CTL is never cut
// (common/host/control_dir.h).
std::string DirectoryText(const std::string& value);

// The four bulletins of which a run needs one name at least (stop 52); the
// FaxOut names do not count. A run empties the files of all five.
constexpr std::array<BulletinKind, 4> CountedKinds = {
    BulletinKind::Callers, BulletinKind::Inbound, BulletinKind::Outbound, BulletinKind::FaxIn};

// True when one of the three names is set.
bool AnyNameSet(const BulletinNames& names);

// Nothing to produce: every name of the emptied bulletins is off (52), or
// every emulation is (51). Sets InboundMailEnabled and OutboundMailEnabled.
void CheckSomethingToProduce(Console& console, const Settings& settings, RunContext& run);

// RA (stop 1 unset, 31 no directory), CONFIG.RA in it (11 missing, 21 not
// to be opened), the four labelled lines of the set-up and an empty line,
// the system directory (33) and the text-files directory (34).
void ReadRemoteAccess(Console& console, RunContext& run);

// FD or IM (stop 2 or 3 unset, 32 no directory), its set-up file SETUP.FD
// or FD.SYS (12 or 13, missing or not to be opened), the log directory the
// set-up names (35). MailerNodes is taken within 1 to 255
// (generator/mailer_nodes.h).
void ReadMailer(Console& console, Settings& settings, RunContext& run);

// History and last-call files of one mailer node, in MailerLogDir. The file
// names know the node by its low 8 bits.
std::string MailerFilePath(const Settings& settings, const RunContext& run,
                           HistoryFileKind kind, int node);

// Versions with files of their own per line have them only for the lines
// 1 to MailerNodes; the others keep one set of files whatever the node.
bool ImportNodeHasFiles(const Settings& settings, std::int16_t node);
