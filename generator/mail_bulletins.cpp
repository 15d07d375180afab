#include "generator/mail_bulletins.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <functional>

#include "common/wall_time.h"
#include "common/host/side_by_side.h"
#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/net_address.h"
#include "common/text.h"
#include "generator/printable_text.h"
#include "generator/run_context.h"

namespace {

const std::string LineEnd = "\r\n";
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
void PutCount(PlacedText& text, std::int32_t count) {
  const NumberText grouped = GroupedOf(count);
  if (grouped.Size < 9) PutRepeated(text, ' ', 9 - grouped.Size);
  Put(text, grouped.View());
  Put(text, "  ");
}

void FlushWhenLarge(SectionOutput& out) {
  if (out.Text.size() >= MailSectionFlushBytes) {
    StageBytes(*out.File, out.Text);
    out.Text.clear();
  }
}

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
    out.Text = MailSectionHeading(out.State, settings, direction, run.SystemName, section.E);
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
        PlaceAtEnd(out.Text, [&](PlacedText& placed) {
          PutMailRow(placed, out.State, settings, record);
          Put(placed, LineEnd);
        });
        ++out.Rows;
        FlushWhenLarge(out);
      }
    }
    next += count;
  }
  history.Close();

  for (SectionOutput& out : sections) {
    out.Text += MailSectionEnd(out.State, settings, out.Rows);
    StageBytes(*out.File, out.Text);
    StartWritingOut(*out.File);
  }
}

// Writes the sections of one history file, reading the history once for
// all of them; they must go to different files. The history is opened
// before any bulletin is touched. `state` ends as the last section left it.
MailOutcome WriteMailSections(const Settings& settings, const RunContext& run, OutputState& state,
                              BulletinSet& bulletins, const std::vector<SectionWanted>& wanted,
                              const std::string& historyPath, MailDirection direction) {
  HistoryReading reading;
  if (!BeginHistoryReading(reading, settings, run, bulletins, wanted, historyPath, direction)) {
    return MailOutcome::HistoryFail;
  }
  ReadHistory(reading, settings);
  if (!reading.Sections.empty()) {
    state = reading.Sections.back().State;
  }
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

std::string MailSectionHeading(OutputState& state, const Settings& settings,
                               MailDirection direction, std::string_view systemName,
                               Emulation e) {
  ResetOutputState(state);
  state.CurrentEmulation = e;
  const std::string title = MailTitle(direction, systemName);

  // Each code that changes the state is appended on its own, in line order.
  std::string text = SetColours(state, 7, 0);
  text += ClearScreenCode(state);
  text += LineEnd;
  text += SetForeground(state, settings.Main.Title);
  text += Centred(state, title, ScreenWidth) + LineEnd;
  text += SetForeground(state, settings.Main.TitleUnderline);
  text += TitleUnderline(state, title, ScreenWidth) + LineEnd;
  text += LineEnd;
  text += SetForeground(state, settings.Main.Header);
  text += "Time  " + LeftField(state, "System Name", 33) + LeftField(state, "Received", 15) +
          "Sent  " + "Node Number" + LineEnd;
  text += SetForeground(state, settings.Main.HeaderUnderline);
  text += LineEnd;
  text += CharRun(state, SingleLineChar, LineWidth) + LineEnd;
  return text;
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

std::string MailRow(OutputState& state, const Settings& settings, const HistoryRecord& record) {
  std::string row;
  PlaceAtEnd(row, [&](PlacedText& placed) { PutMailRow(placed, state, settings, record); });
  return row;
}

void PutMailRow(PlacedText& text, OutputState& state, const Settings& settings,
                const HistoryRecord& record) {
  PutForeground(text, state, settings.Mail.TimeCalled);
  // The time, " 9:05" or "14:30", in a field of 6.
  const std::size_t timeAt = text.Used;
  const NumberText hour = DecimalOf(record.Start.Hour);
  if (hour.Size < 2) Put(text, ' ');
  Put(text, hour.View());
  Put(text, ':');
  const NumberText minute = DecimalOf(record.Start.Min);
  if (minute.Size < 2) Put(text, '0');
  Put(text, minute.View());
  PutGap(text, state, 6 - static_cast<int>(text.Used - timeAt));
  PutForeground(text, state, settings.Mail.SystemName);
  PutPrintable(text, record.SystemName);
  PutGap(text, state, 32 - static_cast<int>(record.SystemName.size()));
  PutForeground(text, state, settings.Mail.ReceivedBytes);
  PutCount(text, record.Received);
  PutForeground(text, state, settings.Mail.SentBytes);
  PutCount(text, record.Sent);
  PutForeground(text, state, settings.Mail.NodeAddress);
  PutNetAddress(text, record.Address);
}

std::string MailSectionEnd(OutputState& state, const Settings& settings, std::int32_t rows) {
  std::string text = rows == 0 ? LineEnd : std::string{};
  text += LineEnd;
  text += BulletinFooter(state, settings) + LineEnd;
  return text;
}

std::string MailSectionText(OutputState& state, const Settings& settings,
                            std::string_view systemName, MailDirection direction, Emulation e,
                            const std::vector<HistoryRecord>& records, const DateTime& today) {
  std::string text = MailSectionHeading(state, settings, direction, systemName, e);
  std::int32_t rows = 0;
  for (const HistoryRecord& record : records) {
    if (MailRowWanted(record, settings, today)) {
      PlaceAtEnd(text, [&](PlacedText& placed) {
        PutMailRow(placed, state, settings, record);
        Put(placed, LineEnd);
      });
      ++rows;
    }
  }
  text += MailSectionEnd(state, settings, rows);
  return text;
}

MailOutcome WriteMailBulletin(const Settings& settings, const RunContext& run, OutputState& state,
                              BulletinSet& bulletins, const std::string& name,
                              const std::string& historyPath, MailDirection direction,
                              Emulation e) {
  if (name.empty()) {
    return MailOutcome::NotWanted;
  }
  return WriteMailSections(settings, run, state, bulletins, {SectionWanted{name, e}}, historyPath,
                           direction);
}

MailOutcome WriteMailBulletins(const Settings& settings, const RunContext& run, OutputState& state,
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
    return WriteMailSections(settings, run, state, bulletins, wanted, path, direction);
  }
  // Emulations that share a file name follow one another in that file: a
  // section at a time, the history read for each.
  for (const SectionWanted& section : wanted) {
    const MailOutcome written =
        WriteMailSections(settings, run, state, bulletins, {section}, path, direction);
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
                           OutputState& state, BulletinSet& bulletins,
                           const std::string& historyPath, MailDirection direction) {
  if (readings.OneAtATime) {
    return WriteMailBulletins(settings, run, state, bulletins, historyPath, direction);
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
    ReadMailHistories(readings, settings, state);
    throw;
  }
  if (!opened) {
    readings.Begun.pop_back();
    return MailOutcome::HistoryFail;
  }
  return MailOutcome::Written;
}

void ReadMailHistories(MailReadings& readings, const Settings& settings, OutputState& state) {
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
    CallSideBySide(reads);
  } else {
    for (const std::function<void()>& read : reads) read();
  }
  if (!begun.empty() && !begun.back().Sections.empty()) {
    state = begun.back().Sections.back().State;
  }
  begun.clear();
}
