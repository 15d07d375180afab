// The mailer's last-call file (LASTCALL.FD, LASTCALL.IM) as arbitrary bytes:
// its record and caller blocks encode back to the bytes they were read
// from; the import takes a file shorter than its record as holding no call
// and rewrites it whole; otherwise it rewrites only the first caller block
// and adds exactly one history record, or, for a call not later than the
// stored one, changes nothing. It never fails.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/run_error.h"
#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/console.h"
#include "generator/last_call_import.h"
#include "generator/mailer_records.h"
#include "generator/run_context.h"

namespace {

// Binary mode keeps each byte as stored, so the comparisons see exactly what the import left. A
// file that cannot be opened reads as an empty string, which then fails the size checks in
// CheckImport.
std::string ReadBack(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes past the first record are not looked at here. The early return keeps both copies inside
// the input, and the caller block is taken from offset 0, where the record begins.
void CheckRecord(const std::string& file) {
  if (file.size() < LastCallRecordSize) return;
  LastCallBytes bytes{};
  std::memcpy(bytes.data(), file.data(), bytes.size());
  const LastCallRecord record = DecodeLastCallRecord(bytes);
  FuzzCheck(EncodeLastCallRecord(record) == bytes, "a last-call record encodes back to its bytes");
  CallerBlockBytes block{};
  std::memcpy(block.data(), file.data(), block.size());
  FuzzCheck(EncodeCallerBlock(DecodeCallerBlock(block)) == block,
            "a caller block encodes back to its bytes");
  FuzzCheck(record.Last.Name.size() <= CallerNameMax &&
                record.Last.Location.size() <= CallerLocationMax,
            "caller texts within their widths");
}

// Runs one import against files written afresh, so nothing carries over from the call before, then
// judges the result by the bytes on disk as well as by the returned outcome.
void CheckImport(const std::string& file, std::uint8_t mailer, ImportKind kind) {
  Settings settings;
  SetDefaults(settings);
  SetMailerSoftware(settings, mailer);
  // Both switches are on because the checks below accept only NotLater and Imported; a NotWanted
  // outcome would count as a finding.
  settings.RA_To_Mailer_Import = true;
  settings.Fax_To_Mailer_Import = true;
  RunContext run;
  run.MailerLogDir = ScratchDosDir();
  run.ImportNode = 1;
  run.LocalSpeed = 28800;
  run.LastCaller.Name = "Fuzz Caller";
  run.LastCaller.Location = "Somewhere";
  run.LastCaller.Baud = 14400;
  run.LastCaller.TimesCalled = 3;
  run.LastCaller.LogOn = "00:00";
  run.LastCaller.LogOff = "00:01";
  run.LastFax.FaxRemoteId = "Fuzz Fax";
  run.LastFax.FaxSummary = "14400 baud, 1 page";
  run.LastFax.FaxStart = "00:00";
  run.LastFax.FaxFinish = "00:01";
  run.LastFax.FaxSeconds = 60;

  const std::string lastCallName = mailer == MailerIm ? "LASTCALL.IM" : "LASTCALL.FD";
  // One record of zeros stands as the header, so an added record must start at offset
  // HistoryRecordSize.
  const std::string header(HistoryRecordSize, '\0');
  WriteScratchFile(lastCallName, file);
  WriteScratchFile("INBOUND.HIS", header);

  std::ostringstream progress;
  std::ostringstream errors;
  Console console = PlainConsole(progress, errors);
  ImportOutcome outcome = ImportOutcome::NotWanted;
  // With no error number allowed, a RunError is reported and aborts inside RunsOrRaises.
  const bool done = RunsOrRaises(
      [&] {
        outcome = ImportLastCall(ScratchDosDir() + lastCallName, kind, settings, run, console);
      },
      {});
  FuzzCheck(done, "the import never fails");

  const std::string lastCallAfter = ReadBack(ScratchDir() / lastCallName);
  const std::string historyAfter = ReadBack(ScratchDir() / "INBOUND.HIS");
  // The return is needed: no history record was added, so the size check and the copy of a second
  // record further down would not hold.
  if (outcome == ImportOutcome::NotLater) {
    FuzzCheck(file.size() >= LastCallRecordSize, "a short file holds no call");
    FuzzCheck(lastCallAfter == file && historyAfter == header, "nothing changes");
    return;
  }
  FuzzCheck(outcome == ImportOutcome::Imported, "a later call is imported");
  if (file.size() < LastCallRecordSize) {
    // Everything behind the first caller block must be zero, so no bytes of the short input may
    // survive there.
    FuzzCheck(lastCallAfter.size() == LastCallRecordSize &&
                  lastCallAfter.compare(CallerBlockSize, std::string::npos,
                                        std::string(LastCallRecordSize - CallerBlockSize, '\0')) == 0,
              "a short file is rewritten whole");
  } else {
    // Both sides are compared from CallerBlockSize to their end, which also covers bytes of the
    // input beyond the record.
    FuzzCheck(lastCallAfter.size() == file.size() &&
                  lastCallAfter.compare(CallerBlockSize, std::string::npos, file,
                                        CallerBlockSize) == 0,
              "only the first caller block changes");
  }
  // Header plus one record makes exactly two, which also keeps the copy of the second record below
  // in bounds.
  FuzzCheck(historyAfter.size() == 2 * HistoryRecordSize &&
                historyAfter.compare(0, HistoryRecordSize, header) == 0,
            "one history record is added");
  CallerBlockBytes block{};
  std::memcpy(block.data(), lastCallAfter.data(), block.size());
  HistoryBytes added{};
  std::memcpy(added.data(), historyAfter.data() + HistoryRecordSize, added.size());
  HistoryRecord record;
  DecodeHistoryRecordInto(added, HistoryLayoutOf(settings.MailerSoftwareName), record);
  // The expected name comes from the rewritten file, not from run, so one check serves both the
  // caller and the fax import.
  FuzzCheck(record.SystemName == DecodeCallerBlock(block).Name,
            "the history record names the imported caller");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = InputBytes(data, size);
  CheckRecord(file);
  for (std::uint8_t mailer : {MailerFd21x, MailerIm}) {
    // Two mailers times two kinds gives four imports for each input.
    for (ImportKind kind : {ImportCaller, ImportFax}) CheckImport(file, mailer, kind);
  }
  return 0;
}
