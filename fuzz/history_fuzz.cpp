// A mailer history file (INBOUND.HIS, OUTBOUND.HIS) as arbitrary bytes, in
// each record layout. Every record encodes back to the very bytes it was
// read from; the section built from the records keeps the remote systems'
// control bytes out of the bulletin; and the section the run streams from
// the file into the bulletin is the section of its records, bytes after the
// last whole record ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/mail_bulletins.h"
#include "generator/mailer_records.h"
#include "generator/run_context.h"

namespace {

struct Version {
  const char* Name;
  HistoryLayout Layout;
};
constexpr Version Versions[] = {{"FD202", HistoryLayout::Fd202},
                                {"FD21x", HistoryLayout::Fd21x},
                                {"IM", HistoryLayout::InterMail}};

std::vector<HistoryRecord> RecordsOf(const std::string& file, HistoryLayout layout) {
  std::vector<HistoryRecord> records;
  for (std::size_t at = 0; at + HistoryRecordSize <= file.size(); at += HistoryRecordSize) {
    HistoryBytes bytes{};
    std::memcpy(bytes.data(), file.data() + at, HistoryRecordSize);
    const HistoryRecord record = DecodeHistoryRecord(bytes, layout);
    FuzzCheck(EncodeHistoryRecord(record, layout) == bytes,
              "a history record encodes back to its bytes");
    FuzzCheck(record.SystemName.size() <= HistorySystemNameMax &&
                  record.Location.size() <= HistoryLocationMax(layout),
              "history texts within their widths");
    records.push_back(record);
  }
  return records;
}

std::string ReadBack(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = InputBytes(data, size);
  const std::filesystem::path txt = ScratchDir() / "TXT";
  std::filesystem::create_directories(txt);
  WriteScratchFile("INBOUND.HIS", file);

  for (const Version& version : Versions) {
    Settings settings;
    SetDefaults(settings);
    SetMailerSoftware(settings, version.Layout == HistoryLayout::Fd202     ? MailerFd202
                                : version.Layout == HistoryLayout::Fd21x   ? MailerFd21x
                                                                           : MailerIm);
    std::vector<HistoryRecord> records = RecordsOf(file, version.Layout);
    if (!records.empty()) records.erase(records.begin());  // the header

    // The section of a day the file itself names (the first call's), so
    // that rows are written whatever the clock says.
    if (!records.empty()) {
      const DateTime day = records.front().Start;
      const std::string none =
          MailSectionText(Emulation::Ascii, settings, "Fuzz BBS", MailDirection::Inbound, {}, day);
      const std::string rows = MailSectionText(Emulation::Ascii, settings, "Fuzz BBS",
                                               MailDirection::Inbound, records, day);
      FuzzCheck((ControlBytesIn(rows) & ~ControlBytesIn(none)) == 0,
                "no control byte of a remote system reaches the bulletin");
    }

    // The run's writer over the file, against the same records taken at once.
    RunContext run;
    run.SystemName = "Fuzz BBS";
    run.TextFilesPath = txt.string() + "/";
    settings.ANSi = false;
    settings.ASCII = false;
    std::filesystem::remove(txt / "INBOUND.AVT");
    MailOutcome outcome = MailOutcome::NotWanted;
    RunsOrRaises(
        [&] {
          BulletinSet bulletins;
          outcome = WriteMailBulletins(settings, run, bulletins, ScratchDosDir() + "INBOUND.HIS",
                                       MailDirection::Inbound);
          CommitBulletins(bulletins);
        },
        {});
    FuzzCheck(outcome == MailOutcome::Written, "the section is written");
    const std::string expected =
        MailSectionText(Emulation::Avatar, settings, run.SystemName, MailDirection::Inbound,
                        records, CurrentDateTime());
    FuzzCheck(ReadBack(txt / "INBOUND.AVT") == expected,
              "the streamed section is the section of the records");
  }
  return 0;
}
