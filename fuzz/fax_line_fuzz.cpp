// BGFAX log text as arbitrary bytes. The first two bytes choose today's
// month and day; the rest is the log. Lines are cut where the log says,
// every line that is no entry leaves the entry and the carried values alone,
// an entry gets a year of today or the year before, its texts within their
// widths and the summary of its speed and pages; and the fax bulletins made
// from the lines keep the log's control bytes out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <filesystem>

#include "common/net_address.h"
#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/fax_bulletins.h"
#include "generator/fax_entry.h"
#include "generator/fax_log.h"
#include "generator/run_context.h"

namespace {

bool SameEntry(const FaxEntry& a, const FaxEntry& b) {
  return a.FaxDate == b.FaxDate && a.FaxAddress == b.FaxAddress &&
         a.FaxRemoteId == b.FaxRemoteId && a.FaxSummary == b.FaxSummary &&
         a.FaxSeconds == b.FaxSeconds && a.FaxBytes == b.FaxBytes && a.FaxPages == b.FaxPages &&
         a.FaxStart == b.FaxStart && a.FaxFinish == b.FaxFinish && a.FaxBaud == b.FaxBaud;
}

bool SameCarry(const FaxLogCarry& a, const FaxLogCarry& b) {
  return a.Month == b.Month && a.Day == b.Day && a.Minutes == b.Minutes && a.Seconds == b.Seconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  DateTime today;
  today.Year = 2024;
  today.Month = static_cast<std::uint16_t>(1 + data[0] % 12);
  today.Day = static_cast<std::uint16_t>(1 + data[1] % 31);
  today.Hour = 23;
  today.Min = 59;
  const std::string log = InputBytes(data + 2, size - 2);
  const NetAddress own{2, 250, 10, 0};

  // The log read as the run reads it.
  WriteScratchFile("FAXIN.LOG", log);
  std::vector<std::string> lines;
  RunsOrRaises(
      [&] {
        TextLineReader reader = OpenFaxLog(ScratchDosDir() + "FAXIN.LOG");
        std::string line;
        while (NextTextLine(reader, line)) lines.push_back(line);
      },
      {});
  FaxEntry entry;
  entry.FaxRemoteId = "before";
  FaxLogCarry carry;
  for (const std::string& line : lines) {
    FuzzCheck(line.size() <= FaxLogLineMax, "log lines cut to 100 characters");
    FuzzCheck(line.find_first_of(std::string("\r\n\x1a", 3)) == std::string::npos,
              "no line end or Ctrl-Z inside a line");
    const FaxEntry entryBefore = entry;
    const FaxLogCarry carryBefore = carry;
    if (!ParseFaxLine(line, today, own, entry, carry)) {
      FuzzCheck(SameEntry(entry, entryBefore) && SameCarry(carry, carryBefore),
                "a line that is no entry changes nothing");
      continue;
    }
    FuzzCheck(entry.FaxDate.Year == today.Year || entry.FaxDate.Year == today.Year - 1,
              "the year is today's or the one before");
    FuzzCheck(entry.FaxDate.Sec == 0, "no seconds in the start");
    FuzzCheck(entry.FaxAddress == own, "the fax carries the system's address");
    FuzzCheck(entry.FaxRemoteId.size() <= FaxRemoteIdMax &&
                  entry.FaxSummary.size() <= FaxSummaryMax &&
                  entry.FaxStart.size() <= FaxTimeMax && entry.FaxFinish.size() <= FaxTimeMax,
              "fax texts within their widths");
    FuzzCheck(entry.FaxSummary == FaxSummaryText(entry.FaxBaud, entry.FaxPages),
              "the summary tells speed and pages");
  }

  // The bulletins the run writes from that log, and from an empty one.
  Settings settings;
  SetDefaults(settings);
  RunContext run;
  run.Now.Local = today;
  run.SystemName = "Fuzz BBS";
  run.FaxLogDir = ScratchDosDir();
  const std::filesystem::path txt = ScratchDir() / "TXT";
  std::filesystem::create_directories(txt);
  run.TextFilesPath = txt.string() + "/";
  const auto bulletinOf = [&](FaxDirection direction, const std::string& content, Emulation e) {
    WriteScratchFile(FaxLogName(direction), content);
    const BulletinKind kind =
        direction == FaxDirection::Received ? BulletinKind::FaxIn : BulletinKind::FaxOut;
    const std::string name = NameOf(NamesOf(settings, kind), e);
    RunsOrRaises(
        [&] {
          BulletinSet bulletins;
          WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, kind), e, direction);
          CommitBulletins(bulletins);
        },
        {});
    return ReadScratchFile(std::filesystem::path("TXT") / name);
  };
  for (FaxDirection direction : {FaxDirection::Received, FaxDirection::Sent}) {
    const std::string none = bulletinOf(direction, "", Emulation::Ascii);
    const std::string listed = bulletinOf(direction, log, Emulation::Ascii);
    FuzzCheck(!none.empty() && !listed.empty(), "the bulletin is written");
    FuzzCheck((ControlBytesIn(listed) & ~ControlBytesIn(none)) == 0,
              "no control byte of the log reaches the bulletin");
    for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
      FuzzCheck(!bulletinOf(direction, log, e).empty(), "a bulletin in every emulation");
    }
  }
  return 0;
}
