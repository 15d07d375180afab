#include "generator/mail_bulletins.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>

#include "common/wall_time.h"
#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/net_address.h"
#include "common/text.h"
#include "generator/printable_text.h"
#include "generator/run_context.h"

namespace {

constexpr int ScreenWidth = 80;
constexpr int LineWidth = 79;

// A date as its first six stored bytes (Year, Month, Day, each 16-bit
// little-endian), the way a record's start of call begins, held as two
// numbers that a record's bytes are compared with at once.
struct StoredDate {
  std::uint32_t YearMonth = 0;  // bytes 0-3
  std::uint16_t Day = 0;        // bytes 4-5
};

StoredDate StoredDateOf(const DateTime& day) {
  std::array<std::uint8_t, DateTimeRecordSize> stored{};
  EncodeDateTime(day, stored.data());
  StoredDate date;
  std::memcpy(&date.YearMonth, stored.data(), sizeof date.YearMonth);
  std::memcpy(&date.Day, stored.data() + sizeof date.YearMonth, sizeof date.Day);
  return date;
}

// The offset of the first whole record in block, at `from` or after it,
// that starts with the date `day` (its first six bytes are those of the
// date: the same bytes, so the same numbers, whatever the host's byte
// order); block.size() when there is none. Nearly every record of a long
// history is of an earlier day: this is the loop a history is read with.
std::size_t NextStartedOn(std::span<const std::uint8_t> block, std::size_t from,
                          const StoredDate& day) {
  const std::uint8_t* const bytes = block.data();
  const std::size_t end = block.size() - block.size() % HistoryRecordSize;
  for (std::size_t at = from; at < end; at += HistoryRecordSize) {
    std::uint32_t yearMonth = 0;
    std::uint16_t dayOfMonth = 0;
    std::memcpy(&yearMonth, bytes + at, sizeof yearMonth);
    std::memcpy(&dayOfMonth, bytes + at + sizeof yearMonth, sizeof dayOfMonth);
    if (yearMonth == day.YearMonth && dayOfMonth == day.Day) return at;
  }
  return block.size();
}

using SectionOutput = MailSection;

// MailCountText and the two blanks after it.
void WriteCount(DisplayWriter& w, std::int32_t count) {
  const NumberText grouped = GroupedOf(count);
  if (grouped.Size < 9) PutRepeated(w.Bytes, ' ', 9 - grouped.Size);
  WriteText(w, grouped.View());
  WriteText(w, "  ");
}

void FlushWhenLarge(SectionOutput& out) {
  if (WrittenBytes(out.Writer).size() >= MailSectionFlushBytes) FlushInto(out.Writer, *out.File);
}

constexpr HeadingColumn MailColumns[] = {
    {"Time  ", 0}, {"System Name", 33}, {"Received", 15}, {"Sent  ", 0}, {"Node Number", 0}};

// The rule's colour on a line of its own, the rule under it.
constexpr HeadingLayout MailHeadingLayout{"", MailColumns, true, "", LineWidth};

// A section wanted from a history: the bulletin file name and emulation.
struct SectionWanted {
  std::string Name;
  Emulation E;
};

using HistoryReading = MailHistoryReading;

// Opens the history, then begins its sections in their bulletins; false,
// with nothing touched, when the history cannot be opened.
bool BeginHistoryReading(HistoryReading& reading, const Settings& settings, const RunContext& run,
                         BulletinSet& bulletins, const std::vector<SectionWanted>& wanted,
                         const std::string& historyPath, MailDirection direction) {
  reading.Today = run.Now.Local;
  reading.History = OpenFile(historyPath, ReadDenyNone);
  if (!reading.History.IsOpen()) {
    return false;
  }
  reading.Sections.reserve(wanted.size());
  for (const SectionWanted& section : wanted) {
    SectionOutput& out = reading.Sections.emplace_back();
    out.File = &BulletinOutput(bulletins, run.TextFilesPath + section.Name);
    out.Writer = DisplayWriterFor(section.E);
    WriteMailSectionHeading(out.Writer, settings, direction, run.SystemName);
  }
  return true;
}

// Reads the history through and ends its sections, all staged.
void ReadHistory(HistoryReading& reading, const Settings& settings) {
  FileHandle& history = reading.History;
  const DateTime& today = reading.Today;
  std::vector<SectionOutput>& sections = reading.Sections;
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  // Records are counted once: what the mailer appends while the file is
  // read belongs to its next run, and a record it is still writing (a
  // partial record at the end) is not read at all.
  const std::int32_t records = RecordCount(history, HistoryRecordSize);
  const StoredDate storedToday = StoredDateOf(today);
  std::int32_t next = 1;  // record 0 is the header
  // Each block is read into the same buffer and its records decoded where
  // they lie, into the one record below.
  std::vector<std::uint8_t> chunk;
  HistoryRecord record;
  if (next < records) {
    SeekRecord(history, next, HistoryRecordSize);
  }
  while (next < records) {
    const std::int32_t count =
        std::min<std::int32_t>(static_cast<std::int32_t>(HistoryChunkRecords), records - next);
    chunk.resize(static_cast<std::size_t>(count) * HistoryRecordSize);
    ReadRecord(history, chunk);
    // A record's date alone decides, before the rest of it is decoded.
    const std::span<const std::uint8_t> block(chunk);
    for (std::size_t offset = NextStartedOn(block, 0, storedToday); offset < block.size();
         offset = NextStartedOn(block, offset + HistoryRecordSize, storedToday)) {
      DecodeHistoryRecordInto(block.subspan(offset), layout, record);
      if (!MailRowWanted(record, settings, today)) {
        continue;
      }
      for (SectionOutput& out : sections) {
        WriteMailRow(out.Writer, settings, record);
        WriteLineEnd(out.Writer);
        ++out.Rows;
        FlushWhenLarge(out);
      }
    }
    next += count;
  }
  history.Close();

  for (SectionOutput& out : sections) {
    WriteMailSectionEnd(out.Writer, settings, out.Rows);
    FlushInto(out.Writer, *out.File);
    StartWritingOut(*out.File);
  }
}

// Writes the sections of one history file, reading the history once for
// all of them; they must go to different files. The history is opened
// before any bulletin is touched.
MailOutcome WriteMailSections(const Settings& settings, const RunContext& run,
                              BulletinSet& bulletins, const std::vector<SectionWanted>& wanted,
                              const std::string& historyPath, MailDirection direction) {
  HistoryReading reading;
  if (!BeginHistoryReading(reading, settings, run, bulletins, wanted, historyPath, direction)) {
    return MailOutcome::HistoryFail;
  }
  ReadHistory(reading, settings);
  return MailOutcome::Written;
}

// The sections wanted from a history of the direction: the file names of
// the emulations that are on, ASCII, ANSI, AVATAR; `shared` tells whether
// two of them name one file.
std::vector<SectionWanted> WantedSections(const Settings& settings, MailDirection direction,
                                          bool& shared) {
  const BulletinNames& names = NamesOf(settings, MailBulletinKind(direction));
  std::vector<SectionWanted> wanted;
  shared = false;
  for (Emulation e : {Emulation::Ascii, Emulation::Ansi, Emulation::Avatar}) {
    const std::string name = BulletinFileName(settings, names, e);
    if (name.empty()) {
      continue;
    }
    for (const SectionWanted& other : wanted) {
      shared = shared || UpperCase(other.Name) == UpperCase(name);
    }
    wanted.push_back(SectionWanted{name, e});
  }
  return wanted;
}

}  // namespace

BulletinKind MailBulletinKind(MailDirection direction) {
  return direction == MailDirection::Outbound ? BulletinKind::Outbound : BulletinKind::Inbound;
}

ErrorCode MailHistoryStop(MailDirection direction) {
  return direction == MailDirection::Outbound ? OutboundHisShareFailed : InboundHisShareFailed;
}

std::string MailTitle(MailDirection direction, std::string_view systemName) {
  const std::string words = direction == MailDirection::Outbound ? "Todays Outbound Mail From "
                                                                 : "Todays Inbound Mail To ";
  return (words + std::string(systemName)).substr(0, ScreenWidth);
}

void WriteMailSectionHeading(DisplayWriter& w, const Settings& settings, MailDirection direction,
                             std::string_view systemName) {
  WriteHeading(w, settings.Main, MailTitle(direction, systemName), MailHeadingLayout);
}

bool MailRowWanted(const HistoryRecord& record, const Settings& settings,
                   const DateTime& today) {
  if (!IsToday(record.Start, today)) return false;
  return !SameNetAddress(record.Address, settings.SystemAddress);
}

std::string MailTimeText(const DateTime& start) {
  return PadLeftSpaces(WordToText(start.Hour), 2) + ":" + ZeroPadded(start.Min, 2);
}

std::string MailCountText(std::int32_t count) { return PadLeftSpaces(GroupThousands(count), 9); }

std::string MailRow(Emulation e, const Settings& settings, const HistoryRecord& record) {
  DisplayWriter w = DisplayWriterFor(e);
  WriteMailRow(w, settings, record);
  return TakeBytes(w);
}

void WriteMailRow(DisplayWriter& w, const Settings& settings, const HistoryRecord& record) {
  WriteForeground(w, settings.Mail.TimeCalled);
  // The time, " 9:05" or "14:30", in a field of 6.
  const std::size_t timeAt = WrittenBytes(w).size();
  const NumberText hour = DecimalOf(record.Start.Hour);
  if (hour.Size < 2) WriteChar(w, ' ');
  WriteText(w, hour.View());
  WriteChar(w, ':');
  const NumberText minute = DecimalOf(record.Start.Min);
  if (minute.Size < 2) WriteChar(w, '0');
  WriteText(w, minute.View());
  WriteGap(w, 6 - static_cast<int>(WrittenBytes(w).size() - timeAt));
  WriteForeground(w, settings.Mail.SystemName);
  PutPrintable(w.Bytes, record.SystemName);
  WriteGap(w, 32 - static_cast<int>(record.SystemName.size()));
  WriteForeground(w, settings.Mail.ReceivedBytes);
  WriteCount(w, record.Received);
  WriteForeground(w, settings.Mail.SentBytes);
  WriteCount(w, record.Sent);
  WriteForeground(w, settings.Mail.NodeAddress);
  PutNetAddress(w.Bytes, record.Address);
}

void WriteMailSectionEnd(DisplayWriter& w, const Settings& settings, std::int32_t rows) {
  if (rows == 0) WriteLineEnd(w);
  WriteLineEnd(w);
  WriteFooter(w, settings, BulletinFooterLayout);
  WriteLineEnd(w);
}

std::string MailSectionText(Emulation e, const Settings& settings, std::string_view systemName,
                            MailDirection direction, const std::vector<HistoryRecord>& records,
                            const DateTime& today) {
  DisplayWriter w = DisplayWriterFor(e);
  WriteMailSectionHeading(w, settings, direction, systemName);
  std::int32_t rows = 0;
  for (const HistoryRecord& record : records) {
    if (MailRowWanted(record, settings, today)) {
      WriteMailRow(w, settings, record);
      WriteLineEnd(w);
      ++rows;
    }
  }
  WriteMailSectionEnd(w, settings, rows);
  return TakeBytes(w);
}

MailOutcome WriteMailBulletin(const Settings& settings, const RunContext& run,
                              BulletinSet& bulletins, const std::string& name,
                              const std::string& historyPath, MailDirection direction,
                              Emulation e) {
  if (name.empty()) {
    return MailOutcome::NotWanted;
  }
  return WriteMailSections(settings, run, bulletins, {SectionWanted{name, e}}, historyPath,
                           direction);
}

MailOutcome WriteMailBulletins(const Settings& settings, const RunContext& run,
                               BulletinSet& bulletins, const std::string& historyPath,
                               MailDirection direction) {
  const std::string path = UpperCase(historyPath);
  bool shared = false;
  const std::vector<SectionWanted> wanted = WantedSections(settings, direction, shared);
  if (wanted.empty()) {
    return MailOutcome::NotWanted;
  }
  if (!shared) {
    // One reading of the history serves every emulation.
    return WriteMailSections(settings, run, bulletins, wanted, path, direction);
  }
  // Emulations that share a file name follow one another in that file: a
  // section at a time, the history read for each.
  for (const SectionWanted& section : wanted) {
    const MailOutcome written =
        WriteMailSections(settings, run, bulletins, {section}, path, direction);
    if (written == MailOutcome::HistoryFail) {
      return written;
    }
  }
  return MailOutcome::Written;
}

void StartMailReadings(MailReadings& readings, const Settings& settings) {
  readings = MailReadings{};
  for (MailDirection direction : {MailDirection::Inbound, MailDirection::Outbound}) {
    bool shared = false;
    WantedSections(settings, direction, shared);
    readings.OneAtATime = readings.OneAtATime || shared;
  }
}

MailOutcome AddMailHistory(MailReadings& readings, const Settings& settings, const RunContext& run,
                           BulletinSet& bulletins, const std::string& historyPath,
                           MailDirection direction) {
  if (readings.OneAtATime) {
    return WriteMailBulletins(settings, run, bulletins, historyPath, direction);
  }
  bool shared = false;
  const std::vector<SectionWanted> wanted = WantedSections(settings, direction, shared);
  if (wanted.empty()) {
    return MailOutcome::NotWanted;
  }
  MailHistoryReading& reading = readings.Begun.emplace_back();
  bool opened = false;
  try {
    opened = BeginHistoryReading(reading, settings, run, bulletins, wanted, UpperCase(historyPath),
                                 direction);
  } catch (...) {
    // A failure here comes after those of the histories before it.
    readings.Begun.pop_back();
    ReadMailHistories(readings, settings);
    throw;
  }
  if (!opened) {
    readings.Begun.pop_back();
    return MailOutcome::HistoryFail;
  }
  return MailOutcome::Written;
}

void ReadMailHistories(MailReadings& readings, const Settings& settings) {
  std::vector<MailHistoryReading>& begun = readings.Begun;
  // Histories whose sections go to files of their own are read side by
  // side; sections of several histories in one file follow one another in
  // it, each history read at its turn.
  std::vector<const StagedFile*> files;
  for (const MailHistoryReading& reading : begun) {
    for (const MailSection& out : reading.Sections) files.push_back(out.File);
  }
  std::sort(files.begin(), files.end());
  const bool filesOfTheirOwn = std::adjacent_find(files.begin(), files.end()) == files.end();
  std::vector<std::function<void()>> reads;
  for (MailHistoryReading& reading : begun) {
    reads.emplace_back([&reading, &settings] { ReadHistory(reading, settings); });
  }
  if (filesOfTheirOwn && reads.size() > 1) {
    for (const std::function<void()>& read : reads) read();
  } else {
    for (const std::function<void()>& read : reads) read();
  }
  begun.clear();
}
