#include "generator/mail_bulletins.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/host/clock.h"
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
// little-endian), the way a record's start of call begins.
using StoredDate = std::array<std::uint8_t, 6>;

StoredDate StoredDateOf(const DateTime& day) {
  std::array<std::uint8_t, DateTimeRecordSize> stored{};
  EncodeDateTime(day, stored.data());
  StoredDate date{};
  std::copy_n(stored.begin(), date.size(), date.begin());
  return date;
}

// True when the stored record at `bytes` starts with the date `day`.
bool StartedOn(const std::uint8_t* bytes, const StoredDate& day) {
  return std::memcmp(bytes, day.data(), day.size()) == 0;
}

// One section under construction: its emulation and output state, and the
// staged content of its bulletin file in the run's set.
struct SectionOutput {
  OutputState State;
  StagedFile* File = nullptr;
  std::string Text;
  std::int32_t Rows = 0;
};

// MailCountText and the two blanks after it.
void AppendCount(std::string& out, std::int32_t count) {
  const NumberText grouped = GroupedOf(count);
  if (grouped.Size < 9) out.append(9 - grouped.Size, ' ');
  out += grouped.View();
  out += "  ";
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

// Writes the sections of one history file, reading the history once for
// all of them; they must go to different files. The history is opened
// before any bulletin is touched. `state` ends as the last section left it.
MailOutcome WriteMailSections(const Settings& settings, const RunContext& run, OutputState& state,
                              BulletinSet& bulletins, const std::vector<SectionWanted>& wanted,
                              const std::string& historyPath, MailDirection direction) {
  const DateTime today = CurrentDateTime();
  FileHandle history = OpenFile(historyPath, ReadDenyNone);
  if (!history.IsOpen()) {
    return MailOutcome::HistoryFail;
  }
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  std::vector<SectionOutput> sections;
  sections.reserve(wanted.size());
  for (const SectionWanted& section : wanted) {
    SectionOutput& out = sections.emplace_back();
    out.File = &BulletinOutput(bulletins, run.TextFilesPath + section.Name);
    out.Text = MailSectionHeading(out.State, settings, direction, run.SystemName, section.E);
  }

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
    for (std::int32_t i = 0; i < count; ++i) {
      const std::size_t offset = static_cast<std::size_t>(i) * HistoryRecordSize;
      // Nearly every record of a long history is of an earlier day: its
      // date alone decides, before the rest of the record is decoded.
      if (!StartedOn(chunk.data() + offset, storedToday)) {
        continue;
      }
      DecodeHistoryRecordInto(std::span<const std::uint8_t>(chunk).subspan(offset), layout,
                              record);
      if (!MailRowWanted(record, settings, today)) {
        continue;
      }
      for (SectionOutput& out : sections) {
        AppendMailRow(out.Text, out.State, settings, record);
        out.Text += LineEnd;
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
  }
  if (!sections.empty()) {
    state = sections.back().State;
  }
  return MailOutcome::Written;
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
  const DateTime& start = record.Start;
  if (start.Year != today.Year || start.Month != today.Month || start.Day != today.Day) {
    return false;
  }
  return !SameNetAddress(record.Address, settings.SystemAddress);
}

std::string MailTimeText(const DateTime& start) {
  return PadLeftSpaces(WordToText(start.Hour), 2) + ":" + ZeroPadded(start.Min, 2);
}

std::string MailCountText(std::int32_t count) { return PadLeftSpaces(GroupThousands(count), 9); }

std::string MailRow(OutputState& state, const Settings& settings, const HistoryRecord& record) {
  std::string row;
  AppendMailRow(row, state, settings, record);
  return row;
}

void AppendMailRow(std::string& out, OutputState& state, const Settings& settings,
                   const HistoryRecord& record) {
  AppendForeground(out, state, settings.Mail.TimeCalled);
  // The time, " 9:05" or "14:30", in a field of 6.
  const std::size_t timeAt = out.size();
  const NumberText hour = DecimalOf(record.Start.Hour);
  if (hour.Size < 2) out += ' ';
  out += hour.View();
  out += ':';
  const NumberText minute = DecimalOf(record.Start.Min);
  if (minute.Size < 2) out += '0';
  out += minute.View();
  AppendGap(out, state, 6 - static_cast<int>(out.size() - timeAt));
  AppendForeground(out, state, settings.Mail.SystemName);
  AppendPrintable(out, record.SystemName);
  AppendGap(out, state, 32 - static_cast<int>(record.SystemName.size()));
  AppendForeground(out, state, settings.Mail.ReceivedBytes);
  AppendCount(out, record.Received);
  AppendForeground(out, state, settings.Mail.SentBytes);
  AppendCount(out, record.Sent);
  AppendForeground(out, state, settings.Mail.NodeAddress);
  AppendNetAddress(out, record.Address);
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
      AppendMailRow(text, state, settings, record);
      text += LineEnd;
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
  const BulletinNames& names = NamesOf(settings, MailBulletinKind(direction));
  std::vector<SectionWanted> wanted;
  bool shared = false;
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
