#pragma once
// The front-end mailer's setup file: SETUP.FD (FrontDoor) or FD.SYS
// (InterMail), one record whose size tells the version, holding among much
// else the directory of the history files (the mailer's caller log). Both
// programs read it: the generator to find the history files, the
// configuration utility to look for them when it guesses the installation.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Record sizes: FrontDoor 2.02, and FrontDoor 2.1x / 2.20 and InterMail.
constexpr std::size_t Fd202SetupSize = 14779;
constexpr std::size_t FdSetupSize = 14699;
// Where the directory of the history files is stored, as zero-terminated
// text (no terminator when it fills the whole width).
constexpr std::size_t SetupLogDirOffset = 9406;
constexpr std::size_t SetupLogDirWidth = 71;

// The setup file's name: SETUP.FD for FrontDoor, FD.SYS for InterMail.
std::string_view MailerSetupFileName(bool frontDoor);

// The record size of a version's setup file ("FD202", "FD21x", "FD220",
// "IM"); 0 for a text that names no FrontDoor or InterMail version.
std::size_t MailerSetupSize(std::string_view mailerSoftwareName);

// The FrontDoor version that a SETUP.FD of this size tells: "FD202" or
// "FD21x" (2.20 has the size of 2.1x and is told apart by its lines);
// empty for any other size.
std::string_view FrontDoorVersionOfSetupSize(std::int64_t fileSize);

// The history directory stored in a setup record, as stored (no backslash
// added): the text in front of the first zero byte of its field. Empty
// when the record is too short to hold the field.
std::string MailerLogDirOf(std::span<const std::uint8_t> record);

enum class MailerSetupOutcome : std::uint8_t { Read, Missing, NotOpenable };

struct MailerSetupResult {
  MailerSetupOutcome Outcome = MailerSetupOutcome::Missing;
  std::string LogDir;  // the stored directory after Read; empty otherwise
};

// Reads the setup file at setupPath (a DOS-form path) as the record of the
// version, opened read-only (ReadDenyNone) for the one read. A version that
// names no mailer, or a missing file, is Missing; a file that exists but
// cannot be opened is NotOpenable. A file shorter than its record raises
// RunError (error 100).
MailerSetupResult ReadMailerSetupFile(const std::string& setupPath,
                                      std::string_view mailerSoftwareName);

// The stored directory when the setup file could be read as the version's
// record; nullopt when it is missing, cannot be opened, is shorter than the
// record, or the version names no mailer.
std::optional<std::string> ReadMailerLogDir(const std::string& setupPath,
                                            std::string_view mailerSoftwareName);
