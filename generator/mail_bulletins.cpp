#include "generator/mail_bulletins.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/host/staged_file.h"
#include "common/net_address.h"
#include "common/text.h"
#include "common/wall_time.h"
#include "generator/bulletin_frame.h"
#include "generator/display_writer.h"
#include "generator/printable_text.h"
#include "generator/run_context.h"

namespace {

constexpr int ScreenWidth = 80;
constexpr int LineWidth = 79;
constexpr auto RecordBytes = static_cast<std::int64_t>(HistoryRecordSize);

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

// One section under construction: its writer (the bytes not yet staged),
// its rows, and the staged content of its bulletin file.
struct MailSection {
  DisplayWriter Writer;
  StagedFile* File = nullptr;
  std::int64_t Rows = 0;
};

// A traffic count with "," thousands separators, right-aligned in 9
// columns and never cut ("1,234,567", "        0"), and the two blanks
// after it.
void WriteCount(DisplayWriter& w, std::int32_t count) {
  const NumberText grouped = GroupedOf(count);
  if (grouped.Size < 9) PutRepeated(w.Bytes, ' ', 9 - grouped.Size);
  WriteText(w, grouped.View());
  WriteText(w, "  ");
}

// One row (without its line end): the time (the hour padded with spaces to
// 2, ":", the minute with a leading zero to 2, " 9:05" or "14:30") in a
// field of 6, the remote system's name in 32 (control bytes show as
// blanks), the received and sent counts, the remote address.
void WriteMailRow(DisplayWriter& w, const Settings& settings, const HistoryRecord& record) {
  WriteForeground(w, settings.Mail.TimeCalled);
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

void FlushWhenLarge(MailSection& out) {
  if (WrittenBytes(out.Writer).size() >= MailSectionFlushBytes) FlushInto(out.Writer, *out.File);
}

constexpr HeadingColumn MailColumns[] = {
    {"Time  ", 0}, {"System Name", 33}, {"Received", 15}, {"Sent  ", 0}, {"Node Number", 0}};

// The rule's colour on a line of its own, the rule under it.
constexpr HeadingLayout MailHeadingLayout{"", MailColumns, true, "", LineWidth};

// "Todays Inbound Mail To " or "Todays Outbound Mail From " + systemName,
// cut to 80 characters.
std::string MailTitle(MailDirection direction, std::string_view systemName) {
  const std::string words = direction == MailDirection::Outbound ? "Todays Outbound Mail From "
                                                                 : "Todays Inbound Mail To ";
  return (words + std::string(systemName)).substr(0, ScreenWidth);
}

// The end of a section, each line ended by CR LF: an empty line when no row
// was written, an empty line, the footer.
void WriteMailSectionEnd(DisplayWriter& w, const Settings& settings, std::int64_t rows) {
  if (rows == 0) WriteLineEnd(w);
  WriteLineEnd(w);
  WriteFooter(w, settings, BulletinFooterLayout);
  WriteLineEnd(w);
}

// A section wanted from a history: the bulletin file name and emulation.
struct SectionWanted {
  std::string Name;
  Emulation E;
};

// Reads the open history through and ends its sections, all staged.
void ReadHistory(FileHandle& history, std::vector<MailSection>& sections,
                 const Settings& settings, const DateTime& today) {
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  // Records are counted once: what the mailer appends while the file is
  // read belongs to its next run, and a record it is still writing (a
  // partial record at the end) is not read at all.
  const std::int64_t records = RecordCount(history, HistoryRecordSize);
  const StoredDate storedToday = StoredDateOf(today);
  std::int64_t next = 1;  // record 0 is the header
  // Each block is read into the same buffer and its records decoded where
  // they lie, into the one record below.
  std::vector<std::uint8_t> chunk;
  HistoryRecord record;
  std::int64_t position = -1;  // the record the file stands at
  while (next < records) {
    // A hole of a sparse file reads as zero bytes, records dated 0 that are
    // never today's: the records wholly inside one are passed over unread.
    const std::int64_t data = NextDataOffset(history, next * RecordBytes);
    next = std::max(next, data / RecordBytes);
    if (next >= records) break;
    const std::int64_t count =
        std::min<std::int64_t>(static_cast<std::int64_t>(HistoryChunkRecords), records - next);
    chunk.resize(static_cast<std::size_t>(count) * HistoryRecordSize);
    if (position != next) SeekRecord(history, next, HistoryRecordSize);
    ReadRecord(history, chunk);
    // A record's date alone decides, before the rest of it is decoded.
    const std::span<const std::uint8_t> block(chunk);
    for (std::size_t offset = NextStartedOn(block, 0, storedToday); offset < block.size();
         offset = NextStartedOn(block, offset + HistoryRecordSize, storedToday)) {
      DecodeHistoryRecordInto(block.subspan(offset), layout, record);
      if (!MailRowWanted(record, settings, today)) {
        continue;
      }
      for (MailSection& out : sections) {
        WriteMailRow(out.Writer, settings, record);
        WriteLineEnd(out.Writer);
        ++out.Rows;
        FlushWhenLarge(out);
      }
    }
    next += count;
    position = next;
  }
  history.Close();

  for (MailSection& out : sections) {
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
  FileHandle history = OpenFile(historyPath, ReadDenyNone);
  if (!history.IsOpen()) {
    return MailOutcome::HistoryFail;
  }
  std::vector<MailSection> sections;
  sections.reserve(wanted.size());
  for (const SectionWanted& section : wanted) {
    MailSection& out = sections.emplace_back();
    out.File = &BulletinOutput(bulletins, run.TextFilesPath + section.Name);
    out.Writer = DisplayWriterFor(section.E);
    WriteHeading(out.Writer, settings.Main, MailTitle(direction, run.SystemName),
                 MailHeadingLayout);
  }
  ReadHistory(history, sections, settings, run.Now.Local);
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

bool MailRowWanted(const HistoryRecord& record, const Settings& settings,
                   const DateTime& today) {
  if (!IsToday(record.Start, today)) return false;
  return !SameNetAddress(record.Address, settings.SystemAddress);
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
