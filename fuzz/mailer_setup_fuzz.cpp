// The mailer's setup file (SETUP.FD, FD.SYS) as arbitrary bytes, read as
// the record of every version: a file shorter than the version's record is
// a read past the end (error 100), a longer one gives the history directory
// stored in it, never more than its field and never a NUL byte.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/mailer_setup.h"
#include "common/run_error.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/mailer_files.h"
#include "generator/run_context.h"

namespace {

void CheckVersion(const std::string& bytes, const char* version) {
  const std::size_t recordSize = MailerSetupSize(version);
  const std::string path = ScratchDosDir() + "SETUP.FD";
  MailerSetupResult result;
  const bool read =
      RunsOrRaises([&] { result = ReadMailerSetupFile(path, version); }, {DosError::ReadPastEnd});
  FuzzCheck(read == (bytes.size() >= recordSize), "only a short setup file fails");
  const std::optional<std::string> logDir = ReadMailerLogDir(path, version);
  FuzzCheck(logDir.has_value() == read, "the log directory is there when the file reads");
  if (!read) return;
  FuzzCheck(result.Outcome == MailerSetupOutcome::Read, "an existing setup file is read");
  const std::span<const std::uint8_t> record(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), recordSize);
  FuzzCheck(result.LogDir == MailerLogDirOf(record), "the directory is the stored one");
  FuzzCheck(*logDir == result.LogDir, "both readers agree");
  FuzzCheck(result.LogDir.size() <= SetupLogDirWidth, "the directory within its field");
  FuzzCheck(result.LogDir.find('\0') == std::string::npos, "no NUL in the directory");

  RunContext run;
  run.MailerLogDir = "left over";
  SetupStatus status = SetupMissing;
  RunsOrRaises([&] { status = ReadMailerSetup(path, version, run); }, {});
  FuzzCheck(status == SetupRead && run.MailerLogDir == result.LogDir,
            "the run's reader gives the same directory");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = InputBytes(data, size);
  for (const std::string& file :
       {bytes, bytes + std::string(Fd202SetupSize > size ? Fd202SetupSize - size : 0, '\0')}) {
    WriteScratchFile("SETUP.FD", file);
    for (const char* version : {"FD202", "FD21x", "FD220", "IM"}) CheckVersion(file, version);
  }
  // A text that names no mailer reads nothing, whatever the file holds.
  FuzzCheck(ReadMailerSetupFile(ScratchDosDir() + "SETUP.FD", "None").Outcome ==
                MailerSetupOutcome::Missing,
            "no mailer, no setup");
  return 0;
}
