// A mailer history file (INBOUND.HIS, OUTBOUND.HIS) as arbitrary bytes, in
// each record layout. Every record encodes back to the very bytes it was
// read from; the section the run writes from the file keeps the remote
// systems' control bytes out of the bulletin, and holds one row for each
// call of the day from another system, bytes after the last whole record
// ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/mail_bulletins.h"
#include "generator/mailer_records.h"
#include "generator/printable_text.h"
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
    HistoryRecord record;
    DecodeHistoryRecordInto(bytes, layout, record);
    FuzzCheck(EncodeHistoryRecord(record, layout) == bytes,
              "a history record encodes back to its bytes");
    FuzzCheck(record.SystemName.size() <= HistorySystemNameMax &&
                  record.Location.size() <= HistoryLocationMax(layout),
              "history texts within their widths");
    records.push_back(record);
  }
  return records;
}

// The ASCII section the run writes from the history file `name` in the
// scratch directory, today being `day`.
std::string AsciiSection(Settings settings, const std::string& name, const DateTime& day) {
  const std::filesystem::path txt = ScratchDir() / "TXT";
  std::filesystem::create_directories(txt);
  std::filesystem::remove(txt / "INBOUND.ASC");
  settings.ASCII = true;
  settings.ANSi = false;
  settings.AVATAR = false;
  RunContext run;
  run.Now.Local = day;
  run.SystemName = "Fuzz BBS";
  run.TextFilesPath = txt.string() + "/";
  MailOutcome outcome = MailOutcome::NotWanted;
  RunsOrRaises(
      [&] {
        BulletinSet bulletins;
        outcome = WriteMailBulletins(settings, run, bulletins, ScratchDosDir() + name,
                                     MailDirection::Inbound);
        CommitBulletins(bulletins);
      },
      {});
  FuzzCheck(outcome == MailOutcome::Written, "the section is written");
  return ReadScratchFile(std::filesystem::path("TXT") / "INBOUND.ASC");
}

// The lines of a text whose lines end with CR LF.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  FuzzCheck(start == text.size(), "every line of the section ends with CR LF");
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = InputBytes(data, size);
  WriteScratchFile("INBOUND.HIS", file);
  WriteScratchFile("EMPTY.HIS", "");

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
    const DateTime day = records.empty() ? CurrentDateTime() : records.front().Start;
    const std::string none = AsciiSection(settings, "EMPTY.HIS", day);
    const std::string section = AsciiSection(settings, "INBOUND.HIS", day);
    FuzzCheck((ControlBytesIn(section) & ~ControlBytesIn(none)) == 0,
              "no control byte of a remote system reaches the bulletin");

    // One row for each record of the day from another system, in the
    // file's order, each naming that system; bytes after the last whole
    // record ignored.
    std::vector<std::string> wanted;
    for (const HistoryRecord& record : records) {
      if (MailRowWanted(record, settings, day)) wanted.push_back(Printable(record.SystemName));
    }
    const std::vector<std::string> lines = LinesOf(section);
    const std::vector<std::string> empty = LinesOf(none);
    constexpr std::size_t HeadingLines = 7;
    const std::size_t endLines = empty.size() - HeadingLines - (wanted.empty() ? 0 : 1);
    FuzzCheck(lines.size() == HeadingLines + wanted.size() + endLines,
              "the section holds a row for each call of the day");
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      FuzzCheck(lines[HeadingLines + i].compare(6, wanted[i].size(), wanted[i]) == 0,
                "each row names its system");
    }
  }
  return 0;
}
