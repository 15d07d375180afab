#include "generator/mail_bulletins.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/host/clock.h"
#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/net_address.h"
#include "common/text.h"
#include "generator/run_context.h"

namespace {

const std::string LineEnd = "\r\n";
constexpr int ScreenWidth = 80;
constexpr int LineWidth = 79;

// The remote system's name comes from the other end of a mail call. A
// control byte in it would act on the caller's terminal (a form feed, an
// escape sequence, the AVATAR codes, the wait-for-Enter code) or break the
// line: it shows as a blank.
std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 32) {
      ch = ' ';
    }
  }
  return shown;
}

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

// The section under construction and the new content of its file, which
// takes the bulletin's place only once the section is whole.
struct SectionOutput {
  StagedFile File;
  std::string Text;
};

void FlushWhenLarge(SectionOutput& out) {
  if (out.Text.size() >= MailSectionFlushBytes) {
    StageBytes(out.File, out.Text);
    out.Text.clear();
  }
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
  std::string row = SetForeground(state, settings.Mail.TimeCalled);
  row += LeftField(state, MailTimeText(record.Start), 6);
  row += SetForeground(state, settings.Mail.SystemName);
  row += LeftField(state, Printable(record.SystemName), 32);
  row += SetForeground(state, settings.Mail.ReceivedBytes);
  row += MailCountText(record.Received) + "  ";
  row += SetForeground(state, settings.Mail.SentBytes);
  row += MailCountText(record.Sent) + "  ";
  row += SetForeground(state, settings.Mail.NodeAddress);
  row += FormatNetAddress(record.Address);
  return row;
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
      text += MailRow(state, settings, record) + LineEnd;
      ++rows;
    }
  }
  text += MailSectionEnd(state, settings, rows);
  return text;
}

MailOutcome WriteMailBulletin(const Settings& settings, const RunContext& run,
                              OutputState& state, const std::string& name,
                              const std::string& historyPath, MailDirection direction,
                              Emulation e) {
  if (name.empty()) {
    return MailOutcome::NotWanted;
  }
  const DateTime today = CurrentDateTime();
  FileHandle history = OpenFile(historyPath, ReadDenyNone);
  if (!history.IsOpen()) {
    return MailOutcome::HistoryFail;
  }
  const HistoryLayout layout = HistoryLayoutOf(settings.MailerSoftwareName);
  SectionOutput out{StageFile(run.TextFilesPath + name, StagedStart::OldContent),
                    MailSectionHeading(state, settings, direction, run.SystemName, e)};
  std::int32_t rows = 0;

  // Records are counted once: what the mailer appends while the file is
  // read belongs to its next run, and a record it is still writing (a
  // partial record at the end) is not read at all.
  const std::int32_t records = RecordCount(history, HistoryRecordSize);
  const StoredDate storedToday = StoredDateOf(today);
  std::int32_t next = 1;  // record 0 is the header
  std::vector<std::uint8_t> chunk;
  if (next < records) {
    SeekRecord(history, next, HistoryRecordSize);
  }
  while (next < records) {
    const std::int32_t count =
        std::min<std::int32_t>(static_cast<std::int32_t>(HistoryChunkRecords), records - next);
    chunk.resize(static_cast<std::size_t>(count) * HistoryRecordSize);
    ReadRecord(history, chunk);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint8_t* at = chunk.data() + static_cast<std::size_t>(i) * HistoryRecordSize;
      // Nearly every record of a long history is of an earlier day: its
      // date alone decides, before the rest of the record is decoded.
      if (!StartedOn(at, storedToday)) {
        continue;
      }
      HistoryBytes bytes{};
      std::memcpy(bytes.data(), at, HistoryRecordSize);
      const HistoryRecord record = DecodeHistoryRecord(bytes, layout);
      if (!MailRowWanted(record, settings, today)) {
        continue;
      }
      out.Text += MailRow(state, settings, record) + LineEnd;
      ++rows;
      FlushWhenLarge(out);
    }
    next += count;
  }
  history.Close();

  out.Text += MailSectionEnd(state, settings, rows);
  StageBytes(out.File, out.Text);
  CommitStagedFile(out.File);
  return MailOutcome::Written;
}

MailOutcome WriteMailBulletins(const Settings& settings, const RunContext& run,
                               OutputState& state, const std::string& historyPath,
                               MailDirection direction) {
  const std::string path = UpperCase(historyPath);
  const BulletinNames& names = NamesOf(settings, MailBulletinKind(direction));
  MailOutcome outcome = MailOutcome::NotWanted;
  for (Emulation e : {Emulation::Ascii, Emulation::Ansi, Emulation::Avatar}) {
    const MailOutcome written =
        WriteMailBulletin(settings, run, state, BulletinFileName(settings, names, e), path,
                          direction, e);
    if (written == MailOutcome::HistoryFail) {
      return written;
    }
    if (written == MailOutcome::Written) {
      outcome = written;
    }
  }
  return outcome;
}
