/*
 * Builds the list of today's callers as display text: a heading, a row per qualifying call, the
 * calls per speed and a footer. CallersBulletinText does it in memory from records already read,
 * while WriteCallersBulletin reads LASTCALL.BBS and streams through a CallersSection, which is
 * begun, given rows and then ended. Both go through the same helpers for top, row and bottom, so a
 * change to the layout reaches both. The tally grows as rows are written and is sorted and
 * totalled at the bottom, once the counts are final. The writer's State carries the colours in
 * force from row to row.
 */
#include "generator/callers_bulletin.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "common/date_time.h"
#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/text.h"
#include "generator/printable_text.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

namespace {

// 220 is above the range of a signed char, hence the cast.
constexpr char BarChar = static_cast<char>(220);
// Serves both as the length of the longest bar and as the width the bar's column is padded to, so
// the percentages line up behind it.
constexpr int BarWidth = 50;

// Columns a left- or right-aligned field of width takes for text.
int FieldColumns(std::string_view text, int width) {
  // A text longer than its field counts in full, because the row does not cut it: a name of 30
  // characters in a field of 26 takes 30 columns.
  return std::max(static_cast<int>(text.size()), width);
}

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

// A text of other people's records as the bulletin shows it, into the
// room of `into`.
void ShowInto(std::string& into, std::string_view text) {
  // A control byte is replaced, not removed, so the length used to count columns stays the same.
  // The unsigned comparison keeps characters above 127, which are negative where char is signed,
  // from turning into blanks.
  into.assign(text);
  for (char& ch : into) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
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

// With a count of up to three digits and a share of up to 100.0 the line takes 11 + 2 + 3 + 3 + 50
// + 3 + 5 + 1 = 78 columns, so widening a column soon passes the 79 of a caller row.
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

std::string CallerRow(Emulation e, const Settings& settings, std::int32_t localSpeed,
                      const BbsCallRecord& record) {
  CallerRowTexts texts;
  ShowCallerRow(texts, settings, localSpeed, record);
  // Fresh codes for one row mean the colours are worked out on each call; passes over many records
  // keep one CallerRowCodes instead.
  CallerRowCodes codes;
  DisplayWriter w = DisplayWriterFor(e);
  WriteCallerRow(w, settings, texts, codes);
  return TakeBytes(w);
}

void ShowCallerRow(CallerRowTexts& texts, const Settings& settings, std::int32_t localSpeed,
                   const BbsCallRecord& record) {
  texts.Node = DecimalOf(record.Node);
  // A caller without a handle is listed by name even when handles are wanted.
  ShowInto(texts.Name, settings.UseHandles && !record.Handle.empty() ? record.Handle : record.Name);
  texts.Speed = SpeedText(settings, localSpeed, record);
  texts.Calls = CallsText(record);
  ShowInto(texts.LogOn, record.LogOn);
  ShowInto(texts.LogOff, record.LogOff);
  // The row shows at most CallerRowColumns: only the location, the last
  // column, gives way.
  int columns = settings.MultiLine ? FieldColumns(texts.Node.View(), 2) + 1 : 0;
  // These widths and the blanks after speed and calls repeat those written by WriteCallerRow;
  // change both together, or the location is cut at the wrong place.
  columns += FieldColumns(texts.Name, 26);
  columns += FieldColumns(texts.Speed.View(), 5) + 2;
  columns += FieldColumns(texts.Calls.View(), 5) + 2;
  columns += FieldColumns(texts.LogOn, 8);
  columns += FieldColumns(texts.LogOff, 7);
  // With several lines and a name of 30 characters the other columns take 3 + 30 + 7 + 7 + 8 + 7 =
  // 62, leaving 17 for the location. Without the lower limit of 0, an overlong row would give a
  // negative room, which the cast below turns into a huge length, and the whole location would be
  // shown.
  const int room = std::max(0, CallerRowColumns - columns);
  ShowInto(texts.Location, std::string_view(record.Location)
                               .substr(0, static_cast<std::size_t>(std::min(20, room))));
}

void WriteCallerRow(DisplayWriter& w, const Settings& settings, const CallerRowTexts& texts,
                    CallerRowCodes& codes) {
  // Only the starting colours are compared, not the settings, so one CallerRowCodes must be used
  // with the same caller colours and MultiLine throughout.
  if (!codes.Known || !SameColoursInForce(codes.Start, w.State)) {
    // The codes of the colours of the columns, in their order, from the
    // colours in force now.
    codes.Start = w.State;
    const CallerColours& colours = settings.Caller;
    const std::array<int, 7> order = {colours.Node,        colours.Name,  colours.BaudRate,
                                      colours.TimesCalled, colours.LogOn, colours.LogOff,
                                      colours.Location};
    // A scratch writer starts from the row's colours but with no bytes, so w itself gains nothing
    // here. Its state runs on from column to column, which makes each code the change from the
    // colour before it.
    DisplayWriter worked{w.State, {}};
    // Without the node column the work starts at the name; a node code worked out but not written
    // would leave the name's code based on a colour that is not in force.
    for (std::size_t i = settings.MultiLine ? 0 : 1; i < order.size(); ++i) {
      WriteForeground(worked, order[i]);
      codes.Codes[i] = TakeBytes(worked);
    }
    codes.End = worked.State;
    codes.Known = true;
  }
  // The codes below are written as ready text, not through WriteForeground, so the colours in
  // force are set here. Otherwise the next row or the footer would start from the wrong ones.
  w.State = codes.End;
  // Each piece is written on its own, the colour code before its field.
  if (settings.MultiLine) {
    WriteText(w, codes.Codes[0]);
    WriteRight(w, texts.Node.View(), 2);
    WriteChar(w, ' ');
  }
  WriteText(w, codes.Codes[1]);
  WriteLeft(w, texts.Name, 26);
  WriteText(w, codes.Codes[2]);
  WriteRight(w, texts.Speed.View(), 5);
  WriteText(w, "  ");
  WriteText(w, codes.Codes[3]);
  WriteRight(w, texts.Calls.View(), 5);
  WriteText(w, "  ");
  WriteText(w, codes.Codes[4]);
  WriteLeft(w, texts.LogOn, 8);
  WriteText(w, codes.Codes[5]);
  WriteLeft(w, texts.LogOff, 7);
  WriteText(w, codes.Codes[6]);
  WriteText(w, texts.Location);
}

namespace {

// The node column must stay first, as WriteCallersTop leaves it out by skipping the first entry.
constexpr HeadingColumn CallersColumns[] = {{"Nd ", 0},     {"Username", 26}, {"Baud", 7},
                                            {"Calls", 7},   {"LogOn", 7},     {"LogOff", 8},
                                            {"Location", 0}};

// The bulletin's opening lines, up to the line under the column headings;
// the node column only for a BBS of several lines.
void WriteCallersTop(DisplayWriter& w, const Settings& settings, const RunContext& run) {
  const std::span<const HeadingColumn> columns(CallersColumns);
  const HeadingLayout layout{"", settings.MultiLine ? columns : columns.subspan(1), false, "",
                             CallerRowColumns};
  // The fixed words take 18 characters, so a system name is cut after 82.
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

std::string CallersBulletinText(Emulation e, const Settings& settings, const RunContext& run,
                                const std::vector<BbsCallRecord>& records, bool today) {
  SpeedTally tally;
  ClearSpeedTally(tally);
  DisplayWriter w = DisplayWriterFor(e);
  WriteCallersTop(w, settings, run);
  // When the records are not today's, the heading and footer are still written, around empty
  // statistics.
  if (today) {
    CallerRowTexts texts;
    CallerRowCodes codes;
    for (const BbsCallRecord& record : records) {
      if (ListedCaller(texts, settings, run, record)) {
        WriteListed(w, tally, codes, settings, run, record, texts);
      }
    }
  }
  WriteCallersBottom(w, settings, tally);
  return TakeBytes(w);
}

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

CallersOutcome WriteCallersBulletin(const Settings& settings, const RunContext& run,
                                    BulletinSet& bulletins, Emulation e) {
  const std::string name =
      BulletinFileName(settings, NamesOf(settings, BulletinKind::Callers), e);
  // Checked before LASTCALL.BBS is touched, so an unwanted bulletin cannot fail on that file.
  if (name.empty()) {
    return CallersOutcome::NotWanted;
  }
  const std::string lastCalls = LastCallBbsPath(run);
  const bool today = FileDatedOn(lastCalls, run.Now.Local);
  BbsCallReader reader = OpenBbsCalls(lastCalls);
  // Tested before the section begins, because beginning it would already stage the file.
  if (!reader.File.IsOpen()) {
    return CallersOutcome::LastCallsFail;
  }
  // Rows go to the bulletin's new content as the records are read, a piece
  // at a time, so that memory stays bounded whatever LASTCALL.BBS holds;
  // the bulletin changes only when the run commits its bulletins.
  CallersSection section;
  BeginCallersSection(section, settings, run, bulletins, name, e);
  // The file is read to its end (and must open) also when it is not today's.
  BbsCallRecord call;
  CallerRowTexts texts;
  while (NextBbsCall(reader, call)) {
    if (today && ListedCaller(texts, settings, run, call)) {
      AddCallersRow(section, settings, run, call, texts);
    }
  }
  reader.File.Close();
  EndCallersSection(section, settings);
  return CallersOutcome::Written;
}
