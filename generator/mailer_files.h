#pragma once
// The front-end mailer's files: its setup file (which names the directory
// of the caller log), the names of the history and last-call files per
// version and node, and the creation of missing ones. The mailer may hold
// any of them open: each is opened for one read or one write and closed at
// once, written in place, never replaced and never locked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/mailer_setup.h"
#include "generator/mailer_records.h"
#include "generator/run_context.h"

// The setup file of the mailer, SETUP.FD (FrontDoor) or FD.SYS (InterMail)
// in MailerDir, and its layout: common/mailer_setup.h.

// The outcome of ReadMailerSetup. The caller ends the run on anything but
// SetupRead, missing or not openable alike: with the planned stop 12
// ("Cannot open " + MailerDir + "SETUP.FD") for FrontDoor, 13 ("Cannot
// open " + MailerDir + "FD.SYS") for InterMail.
enum SetupStatus : std::uint8_t {
  SetupRead = 0,
  SetupMissing = 1,
  SetupNotOpenable = 2,
};

// Reads the setup file at `path` as the record of the version and sets
// MailerLogDir to the stored directory, unchanged (no backslash added; the
// file names are appended to it directly). MailerLogDir is emptied first.
// A version that names no mailer reads as SetupMissing. A file shorter than
// its record raises RunError (error 100).
SetupStatus ReadMailerSetup(const std::string& path, std::string_view mailerSoftwareName,
                            RunContext& run);

enum HistoryFileKind : std::uint8_t {
  InboundHistory = 1,
  OutboundHistory = 2,
  LastCallFile = 3,
};

// The file name (no directory) of a history or last-call file:
//   FD202, FD21x  INBOUND.HIS   OUTBOUND.HIS   LASTCALL.FD
//   FD220         INB<n>.HIS    OUTB<n>.HIS    LASTC<n>.FD
//   IM, node 1    INBOUND.HIS   OUTBOUND.HIS   LASTCALL.IM
//   IM, node n    INBOUND.nnn   OUTBOUND.nnn   LASTCALL.nnn
// (<n> the node in decimal, nnn with leading zeros to three digits). Empty
// for a version not listed or a kind outside 1 to 3.
std::string HistoryFileName(std::string_view mailerSoftwareName, HistoryFileKind kind,
                            std::uint8_t node);

// The header record of a history file, its first record, which the mailer
// and the mail bulletins skip: dated `now`, every other byte zero (so the
// layouts agree).
HistoryBytes HistoryHeader(const DateTime& now);

// Creates a missing history file, inbound or outbound alike, holding only
// its header record (HistoryHeader of now, the run's reading of the clock). False when
// it cannot be created; the caller ends the run with the planned stop 24
// ("Cannot open INBOUND.HIS in share mode") for an inbound, 25 ("Cannot
// open OUTBOUND.HIS in share mode") for an outbound history. A file that
// exists already is left as it is (true).
bool CreateHistoryFile(const std::string& path, const DateTime& now);

// Creates a missing last-call file holding one empty record (224 zero
// bytes). False when it cannot be created; the caller ends the run with the
// planned stop 23 ("Cannot open LASTCALL.FD in share mode") for FrontDoor,
// 26 ("Cannot open LASTCALL.IM in share mode") for InterMail. A file that exists already is
// left as it is (true).
bool CreateLastCallFile(const std::string& path);
