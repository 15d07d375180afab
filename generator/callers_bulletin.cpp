#include "generator/callers_bulletin.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "common/host/staged_file.h"
#include "common/text.h"
#include "generator/bulletin_frame.h"
#include "generator/printable_text.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

namespace {

// 220 is above the range of a signed char, hence the cast.
constexpr char BarChar = static_cast<char>(220);
// Serves both as the length of the longest bar and as the width the bar's column is padded to, so
// the percentages line up behind it.
constexpr int BarWidth = 50;

// The speed column's text, cut to 8: the speed, or "LOCAL".
NumberText SpeedText(const Settings& settings, std::int32_t localSpeed,
                     const BbsCallRecord& record) {
  // Baud 0 marks a local call. This choice and the one in CountListedCall must stay alike, or a
  // row would show one speed and be counted under another.
  if (record.Baud == 0 && !settings.MaskLocal) {
    constexpr std::string_view Local = "LOCAL";
    NumberText text;
    text.Size = Local.copy(text.Bytes.data(), Local.size());
    return text;
  }
  NumberText text = DecimalOf(record.Baud != 0 ? record.Baud : localSpeed);
  // Only Size is lowered, so the leading digits are the ones kept.
  text.Size = std::min<std::size_t>(text.Size, 8);
  return text;
}

// The calls column's text, cut to 8: "NEW" for a first call.
NumberText CallsText(const BbsCallRecord& record) {
  // Exactly 1 gives "NEW"; a count of 0 is shown as a number.
  if (record.TimesCalled == 1) {
    constexpr std::string_view New = "NEW";
    NumberText text;
    text.Size = New.copy(text.Bytes.data(), New.size());
    return text;
  }
  NumberText text = GroupedOf(record.TimesCalled);
  text.Size = std::min<std::size_t>(text.Size, 8);
  return text;
}

// Decides whether stored colour codes may be used again. If the codes come to depend on a further
// field of OutputState, it has to be compared here too, or rows would be written with codes meant
// for other colours.
bool SameColoursInForce(const OutputState& a, const OutputState& b) {
  return a.CurrentEmulation == b.CurrentEmulation && a.LastForeground == b.LastForeground &&
         a.LastBackground == b.LastBackground && a.BrightOn == b.BrightOn;
}

// A text of other people's records as the bulletin shows it: the text
// itself, or with control bytes its copy with blanks for them, in the room
// of `blanked`.
std::string_view ShownAsIs(std::string& blanked, std::string_view text) {
  bool control = false;
  for (const char ch : text) control = control || static_cast<unsigned char>(ch) < 32;
  if (!control) return text;
  blanked.assign(text);
  for (char& ch : blanked) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  return blanked;
}

// One column of the callers bulletin: its name in the heading line (with
// the width the heading gives it, which is not always the row's), its
// colour setting, and how a row shows its text: aligned in a field of
// Width columns (a longer text is not cut), then the blanks of After. The
// location, the last column, shows as it is.
struct CallerColumn {
  HeadingColumn Heading;
  ColourNumber CallerColours::*Colour;
  bool AlignRight;
  int Width;
  std::string_view After;
};

constexpr std::array<CallerColumn, CallerColumnCount> CallerColumns = {{
    {{"Nd ", 0}, &CallerColours::Node, true, 2, " "},
    {{"Username", 26}, &CallerColours::Name, false, 26, ""},
    {{"Baud", 7}, &CallerColours::BaudRate, true, 5, "  "},
    {{"Calls", 7}, &CallerColours::TimesCalled, true, 5, "  "},
    {{"LogOn", 7}, &CallerColours::LogOn, false, 8, ""},
    {{"LogOff", 8}, &CallerColours::LogOff, false, 7, ""},
    {{"Location", 0}, &CallerColours::Location, false, 0, ""},
}};

// The location, the last column, ends the row: nothing comes after it.
static_assert(CallerColumns.back().After.empty());

// Every gap a row leaves is a short one (generator/display_writer.h).
static_assert([] {
  for (const CallerColumn& column : CallerColumns) {
    if (column.Width > static_cast<int>(ShortGapMost)) return false;
  }
  return true;
}());

// The column names of the heading line, in the table's order.
constexpr std::array<HeadingColumn, CallerColumnCount> CallerHeadings = [] {
  std::array<HeadingColumn, CallerColumnCount> headings{};
  for (std::size_t i = 0; i < CallerColumnCount; ++i) headings[i] = CallerColumns[i].Heading;
  return headings;
}();

constexpr std::size_t Column(CallerColumnId id) { return static_cast<std::size_t>(id); }
constexpr std::size_t LocationColumn = Column(CallerColumnId::Location);

// Characters of the location a row shows at most.
constexpr int LocationShown = 20;

// The first column of a row: the node's on a BBS of several lines.
std::size_t FirstColumn(const Settings& settings) {
  return settings.MultiLine ? Column(CallerColumnId::Node) : Column(CallerColumnId::Name);
}

}  // namespace

void ClearSpeedTally(SpeedTally& tally) {
  tally.Entries.clear();
  tally.LocalCalls = 0;
}

void TallySpeed(SpeedTally& tally, std::int32_t speed) {
  for (SpeedEntry& entry : tally.Entries) {
    // Entries fill from the first, so an unused one means the speed is not found further on and
    // its place can be taken. The test comes before the speed is compared, as an unused entry
    // holds speed 0, which is also a real speed.
    if (!entry.Used) {
      entry = SpeedEntry{true, speed, 1};
      return;
    }
    if (entry.Speed == speed) {
      ++entry.Count;
      return;
    }
  }
  tally.Entries.push_back(SpeedEntry{true, speed, 1});
}

void CountListedCall(SpeedTally& tally, const Settings& settings, std::int32_t localSpeed,
                     const BbsCallRecord& record) {
  if (record.Baud != 0) {
    TallySpeed(tally, record.Baud);
  } else if (settings.MaskLocal) {
    // With MaskLocal on, local calls join the callers who really connected at localSpeed, and the
    // statistics no longer tell them apart.
    TallySpeed(tally, localSpeed);
  } else {
    ++tally.LocalCalls;
  }
}

void SortSpeedTally(SpeedTally& tally) {
  std::stable_sort(tally.Entries.begin(), tally.Entries.end(),
                   [](const SpeedEntry& a, const SpeedEntry& b) {
                     // Used is compared first so that the speed of an unused entry plays no part.
                     // Two unused entries compare as equal, which keeps the ordering consistent,
                     // as the sort requires.
                     if (a.Used != b.Used) {
                       return a.Used;
                     }
                     return a.Used && a.Speed < b.Speed;
                   });
}

SpeedTotals TotalsOf(const SpeedTally& tally) {
  // The LOCAL row competes for the longest bar as well, so both totals start from it. With 3 local
  // calls, 5 at 2400 and 2 at 9600, Total is 10 and Largest is 5.
  SpeedTotals totals{tally.LocalCalls, tally.LocalCalls};
  for (const SpeedEntry& entry : tally.Entries) {
    if (entry.Used) {
      totals.Total += entry.Count;
      totals.Largest = std::max(totals.Largest, entry.Count);
    }
  }
  return totals;
}

std::string SpeedBar(std::int32_t count, std::int32_t largest) {
  if (largest <= 0 || count <= 0) {
    return {};
  }
  // Worked out in 64 bits, since count * 50 can overflow 32 bits. The division rounds down: 1 of 3
  // gives 16 characters, 1 of 60 gives none. The limit matters only when count is above largest.
  const std::int64_t n = static_cast<std::int64_t>(count) * BarWidth / largest;
  return RepeatChar(BarChar, static_cast<int>(std::min<std::int64_t>(n, BarWidth)));
}

std::string SpeedPercent(std::int32_t count, std::int32_t total) {
  std::int64_t tenths = 0;
  // Adding total before dividing by twice the total adds the half that rounds. For 1 of 16, (2000
  // + 16) / 32 gives 63, shown as 6.3, where the exact share is 6.25.
  if (total > 0) {
    // Tenths of a per cent, exact halves rounded up, in integers.
    tenths = (2 * 1000 * static_cast<std::int64_t>(count) + total) / (2 * static_cast<std::int64_t>(total));
  }
  // The sign is taken off first, because -5 tenths divided by 10 is 0 and would lose it; this way
  // the text is -0.5.
  const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." +
                     std::to_string(magnitude % 10);
  return PadLeftSpaces(text, 5);
}

std::string SpeedLabel(std::int32_t speed) {
  std::string digits = LongToText(speed);
  if (digits.size() < 5) {
    digits = PadRightSpaces(digits, 5);
  }
  // Speeds of up to five digits make a label of 10 characters and 115200 one of 11, which just
  // fills the label column of WriteSpeedRow.
  return digits + " Baud";
}

void ShowCallerRow(CallerRowTexts& texts, const Settings& settings, std::int32_t localSpeed,
                   const BbsCallRecord& record) {
  std::array<std::string_view, CallerColumnCount>& shown = texts.Shown;
  texts.Node = DecimalOf(record.Node);
  texts.Speed = SpeedText(settings, localSpeed, record);
  texts.Calls = CallsText(record);
  shown[Column(CallerColumnId::Node)] = texts.Node.View();
  shown[Column(CallerColumnId::Speed)] = texts.Speed.View();
  shown[Column(CallerColumnId::Calls)] = texts.Calls.View();
  const auto show = [&texts, &shown](CallerColumnId id, std::string_view text) {
    shown[Column(id)] = ShownAsIs(texts.Blanked[Column(id)], text);
  };
  show(CallerColumnId::Name,
       settings.UseHandles && !record.Handle.empty() ? record.Handle : record.Name);
  show(CallerColumnId::LogOn, record.LogOn);
  show(CallerColumnId::LogOff, record.LogOff);
  // The row shows at most CallerRowColumns: only the location, the last
  // column, gives way.
  int columns = 0;
  for (std::size_t i = FirstColumn(settings); i < LocationColumn; ++i) {
    const CallerColumn& column = CallerColumns[i];
    columns += std::max(static_cast<int>(shown[i].size()), column.Width) +
               static_cast<int>(column.After.size());
  }
  const int room = std::max(0, CallerRowColumns - columns);
  show(CallerColumnId::Location,
       std::string_view(record.Location)
           .substr(0, static_cast<std::size_t>(std::min(LocationShown, room))));
}

void WriteCallerRow(DisplayWriter& w, const Settings& settings, const CallerRowTexts& texts,
                    CallerRowCodes& codes) {
  const std::size_t first = FirstColumn(settings);
  if (!codes.Known || !SameColoursInForce(codes.Start, w.State)) {
    // The codes of the colours of the columns, in their order, from the
    // colours in force now, each after the blanks that end the column
    // before it.
    codes.Start = w.State;
    DisplayWriter worked{w.State, {}};
    for (std::size_t i = first; i < CallerColumnCount; ++i) {
      if (i > first) WriteText(worked, CallerColumns[i - 1].After);
      WriteForeground(worked, settings.Caller.*CallerColumns[i].Colour);
      const std::string joint = TakeBytes(worked);
      CallerRowCodes::Joint& kept = codes.Joints[i];
      kept.Size = static_cast<std::uint8_t>(joint.copy(kept.Bytes.data(), kept.Bytes.size()));
    }
    codes.End = worked.State;
    codes.Known = true;
  }
  w.State = codes.End;
  // The whole row at once: room for the longest the row can be (and for
  // the whole of every joint and short gap), then the pieces one after
  // another.
  std::size_t most = ShortGapMost;
  for (std::size_t i = first; i < CallerColumnCount; ++i) {
    most += codes.Joints[i].Bytes.size() + texts.Shown[i].size() +
            static_cast<std::size_t>(CallerColumns[i].Width);
  }
  const Emulation e = w.State.CurrentEmulation;
  char* const start = RoomAtEnd(w.Bytes, most);
  char* at = start;
  for (std::size_t i = first; i < CallerColumnCount; ++i) {
    const CallerColumn& column = CallerColumns[i];
    const std::string_view text = texts.Shown[i];
    const int gap = column.Width - static_cast<int>(text.size());
    const CallerRowCodes::Joint& joint = codes.Joints[i];
    std::memcpy(at, joint.Bytes.data(), joint.Bytes.size());
    at += joint.Size;
    if (column.AlignRight && gap > 0) at = PlaceShortGap(at, gap, e);
    CopyBytes(at, text.data(), text.size());
    at += text.size();
    if (!column.AlignRight && gap > 0) at = PlaceShortGap(at, gap, e);
  }
  TakeRoom(w.Bytes, static_cast<std::size_t>(at - start));
}

namespace {

// The bulletin's opening lines, up to the line under the column headings;
// the node column only for a BBS of several lines.
void WriteCallersTop(DisplayWriter& w, const Settings& settings, const RunContext& run) {
  const std::span<const HeadingColumn> columns(CallerHeadings);
  const HeadingLayout layout{"", columns.subspan(FirstColumn(settings)), false, "",
                             CallerRowColumns};
  WriteHeading(w, settings.Main, ("Todays Callers to " + run.SystemName).substr(0, 100), layout);
}

// The row of a listed record, its texts shown, written and counted.
void WriteListed(DisplayWriter& w, SpeedTally& tally, CallerRowCodes& codes,
                 const Settings& settings, const RunContext& run, const BbsCallRecord& record,
                 const CallerRowTexts& texts) {
  CountListedCall(tally, settings, run.LocalSpeed, record);
  WriteCallerRow(w, settings, texts, codes);
  WriteLineEnd(w);
}

// One statistics line (without its line end): label in 11 columns, count,
// bar, percentage.
void WriteSpeedRow(DisplayWriter& w, std::string_view label, std::int32_t count,
                   std::int32_t largest, std::int32_t total) {
  WriteForeground(w, 9);
  WriteLeft(w, label, 11);
  WriteForeground(w, 15);
  WriteText(w, ": ");
  WriteForeground(w, 10);
  WriteText(w, LongToTextRight(count, 3));
  WriteForeground(w, 15);
  WriteText(w, " : ");
  WriteForeground(w, 12);
  WriteLeft(w, SpeedBar(count, largest), BarWidth);
  WriteForeground(w, 15);
  WriteText(w, " : ");
  WriteForeground(w, 9);
  WriteText(w, SpeedPercent(count, total));
  WriteForeground(w, 15);
  WriteChar(w, '%');
}

// The statistics (or an empty line when nobody was listed) and the footer.
void WriteCallersBottom(DisplayWriter& w, const Settings& settings, SpeedTally& tally) {
  // Sorting puts the speed rows in ascending order; the LOCAL row is kept outside the entries and
  // is written ahead of them.
  SortSpeedTally(tally);
  const SpeedTotals totals = TotalsOf(tally);
  WriteLineEnd(w);
  if (totals.Total > 0) {
    WriteForeground(w, 13);
    WriteText(w, "Calls at:");
    WriteLineEnd(w);
    if (tally.LocalCalls > 0) {
      WriteSpeedRow(w, "LOCAL", tally.LocalCalls, totals.Largest, totals.Total);
      WriteLineEnd(w);
    }
    for (const SpeedEntry& entry : tally.Entries) {
      if (entry.Used && entry.Count != 0) {
        WriteSpeedRow(w, SpeedLabel(entry.Speed), entry.Count, totals.Largest, totals.Total);
        WriteLineEnd(w);
      }
    }
  }
  WriteLineEnd(w);
  WriteFooter(w, settings, BulletinFooterLayout);
  WriteLineEnd(w);
}

}  // namespace

void BeginCallersSection(CallersSection& section, const Settings& settings, const RunContext& run,
                         BulletinSet& bulletins, const std::string& name, Emulation e) {
  // File points into the set, so the section has to be ended before the set is committed or
  // dropped. Tally, codes and writer are all reset, so a section can be begun again.
  section.File = &BulletinOutput(bulletins, run.TextFilesPath + name);
  ClearSpeedTally(section.Tally);
  section.Codes = CallerRowCodes{};
  section.Writer = DisplayWriterFor(e);
  WriteCallersTop(section.Writer, settings, run);
}

bool ListedCaller(CallerRowTexts& texts, const Settings& settings, const RunContext& run,
                  const BbsCallRecord& record) {
  // On false the texts are left as they were, perhaps those of an earlier record, so they may be
  // used only after true.
  if (record.Name.empty() || !CallerQualifies(record, settings, run)) {
    return false;
  }
  ShowCallerRow(texts, settings, run.LocalSpeed, record);
  return true;
}

void AddCallersRow(CallersSection& section, const Settings& settings, const RunContext& run,
                   const BbsCallRecord& record, const CallerRowTexts& texts) {
  WriteListed(section.Writer, section.Tally, section.Codes, settings, run, record, texts);
  // Tested after a complete row, so the writer holds at most the limit plus about one row.
  if (WrittenBytes(section.Writer).size() >= CallersFlushBytes) {
    FlushInto(section.Writer, *section.File);
  }
}

void EndCallersSection(CallersSection& section, const Settings& settings) {
  // The statistics need all rows counted, and the flush has to follow the footer, or the end of
  // the bulletin would stay in the writer.
  WriteCallersBottom(section.Writer, settings, section.Tally);
  FlushInto(section.Writer, *section.File);
  StartWritingOut(*section.File);
}
