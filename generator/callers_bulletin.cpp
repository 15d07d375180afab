#include "generator/callers_bulletin.h"

#include <algorithm>
#include <cstdint>

#include "common/date_time.h"
#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/text.h"
#include "generator/printable_text.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

namespace {

const std::string LineEnd = "\r\n";
constexpr char BarChar = static_cast<char>(220);
constexpr int BarWidth = 50;

// Columns a left- or right-aligned field of width takes for text.
int FieldColumns(std::string_view text, int width) {
  return std::max(static_cast<int>(text.size()), width);
}

// The speed column's text, cut to 8: the speed, or "LOCAL".
NumberText SpeedText(const Settings& settings, std::int32_t localSpeed,
                     const BbsCallRecord& record) {
  if (record.Baud == 0 && !settings.MaskLocal) {
    constexpr std::string_view Local = "LOCAL";
    NumberText text;
    text.Size = Local.copy(text.Bytes.data(), Local.size());
    return text;
  }
  NumberText text = DecimalOf(record.Baud != 0 ? record.Baud : localSpeed);
  text.Size = std::min<std::size_t>(text.Size, 8);
  return text;
}

// The calls column's text, cut to 8: "NEW" for a first call.
NumberText CallsText(const BbsCallRecord& record) {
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

bool SameColoursInForce(const OutputState& a, const OutputState& b) {
  return a.CurrentEmulation == b.CurrentEmulation && a.LastForeground == b.LastForeground &&
         a.LastBackground == b.LastBackground && a.BrightOn == b.BrightOn;
}

// A text of other people's records as the bulletin shows it, into the
// room of `into`.
void ShowInto(std::string& into, std::string_view text) {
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
    TallySpeed(tally, localSpeed);
  } else {
    ++tally.LocalCalls;
  }
}

void SortSpeedTally(SpeedTally& tally) {
  std::stable_sort(tally.Entries.begin(), tally.Entries.end(),
                   [](const SpeedEntry& a, const SpeedEntry& b) {
                     if (a.Used != b.Used) {
                       return a.Used;
                     }
                     return a.Used && a.Speed < b.Speed;
                   });
}

SpeedTotals TotalsOf(const SpeedTally& tally) {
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
  const std::int64_t n = static_cast<std::int64_t>(count) * BarWidth / largest;
  return RepeatChar(BarChar, static_cast<int>(std::min<std::int64_t>(n, BarWidth)));
}

std::string SpeedPercent(std::int32_t count, std::int32_t total) {
  std::int64_t tenths = 0;
  if (total > 0) {
    // Tenths of a per cent, exact halves rounded up, in integers.
    tenths = (2 * 1000 * static_cast<std::int64_t>(count) + total) / (2 * static_cast<std::int64_t>(total));
  }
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
  return digits + " Baud";
}

std::string SpeedRow(OutputState& state, std::string_view label, std::int32_t count,
                     std::int32_t largest, std::int32_t total) {
  std::string row = SetForeground(state, 9) + LeftField(state, label, 11);
  row += SetForeground(state, 15) + ": ";
  row += SetForeground(state, 10) + LongToTextRight(count, 3);
  row += SetForeground(state, 15) + " : ";
  row += SetForeground(state, 12) + LeftField(state, SpeedBar(count, largest), BarWidth);
  row += SetForeground(state, 15) + " : ";
  row += SetForeground(state, 9) + SpeedPercent(count, total);
  row += SetForeground(state, 15) + "%";
  return row;
}

std::string CallersHeading(OutputState& state, const Settings& settings) {
  std::string line = SetForeground(state, settings.Main.Header);
  if (settings.MultiLine) {
    line += "Nd ";
  }
  line += LeftField(state, "Username", 26);
  line += LeftField(state, "Baud", 7);
  line += LeftField(state, "Calls", 7);
  line += LeftField(state, "LogOn", 7);
  line += LeftField(state, "LogOff", 8);
  line += "Location";
  return line;
}

std::string CallerRow(OutputState& state, const Settings& settings, std::int32_t localSpeed,
                      const BbsCallRecord& record) {
  CallerRowTexts texts;
  ShowCallerRow(texts, settings, localSpeed, record);
  CallerRowCodes codes;
  std::string row;
  PlaceAtEnd(row, [&](PlacedText& placed) { PutCallerRow(placed, state, settings, texts, codes); });
  return row;
}

void ShowCallerRow(CallerRowTexts& texts, const Settings& settings, std::int32_t localSpeed,
                   const BbsCallRecord& record) {
  texts.Node = DecimalOf(record.Node);
  ShowInto(texts.Name, settings.UseHandles && !record.Handle.empty() ? record.Handle : record.Name);
  texts.Speed = SpeedText(settings, localSpeed, record);
  texts.Calls = CallsText(record);
  ShowInto(texts.LogOn, record.LogOn);
  ShowInto(texts.LogOff, record.LogOff);
  // The row shows at most CallerRowColumns: only the location, the last
  // column, gives way.
  int columns = settings.MultiLine ? FieldColumns(texts.Node.View(), 2) + 1 : 0;
  columns += FieldColumns(texts.Name, 26);
  columns += FieldColumns(texts.Speed.View(), 5) + 2;
  columns += FieldColumns(texts.Calls.View(), 5) + 2;
  columns += FieldColumns(texts.LogOn, 8);
  columns += FieldColumns(texts.LogOff, 7);
  const int room = std::max(0, CallerRowColumns - columns);
  ShowInto(texts.Location, std::string_view(record.Location)
                               .substr(0, static_cast<std::size_t>(std::min(20, room))));
}

void PutCallerRow(PlacedText& text, OutputState& state, const Settings& settings,
                  const CallerRowTexts& texts, CallerRowCodes& codes) {
  if (!codes.Known || !SameColoursInForce(codes.Start, state)) {
    // The codes of the colours of the columns, in their order, from the
    // colours in force now.
    codes.Start = state;
    const CallerColours& colours = settings.Caller;
    const std::array<int, 7> order = {colours.Node,        colours.Name,  colours.BaudRate,
                                      colours.TimesCalled, colours.LogOn, colours.LogOff,
                                      colours.Location};
    for (std::size_t i = settings.MultiLine ? 0 : 1; i < order.size(); ++i) {
      codes.Codes[i] = SetForeground(state, order[i]);
    }
    codes.End = state;
    codes.Known = true;
  }
  state = codes.End;
  // Each piece is put on its own, the colour code before its field.
  if (settings.MultiLine) {
    Put(text, codes.Codes[0]);
    PutRightField(text, state, texts.Node.View(), 2);
    Put(text, ' ');
  }
  Put(text, codes.Codes[1]);
  PutLeftField(text, state, texts.Name, 26);
  Put(text, codes.Codes[2]);
  PutRightField(text, state, texts.Speed.View(), 5);
  Put(text, "  ");
  Put(text, codes.Codes[3]);
  PutRightField(text, state, texts.Calls.View(), 5);
  Put(text, "  ");
  Put(text, codes.Codes[4]);
  PutLeftField(text, state, texts.LogOn, 8);
  Put(text, codes.Codes[5]);
  PutLeftField(text, state, texts.LogOff, 7);
  Put(text, codes.Codes[6]);
  Put(text, texts.Location);
}

namespace {

// The bulletin's opening lines, up to the line under the column headings.
// The state is reset and set to e first.
std::string CallersTop(OutputState& state, const Settings& settings, const RunContext& run,
                       Emulation e) {
  ResetOutputState(state);
  state.CurrentEmulation = e;

  // Appended one by one: both codes change the state, in this order.
  std::string text = SetColours(state, 7, 0);
  text += ClearScreenCode(state);
  text += LineEnd;
  const std::string title = ("Todays Callers to " + run.SystemName).substr(0, 100);
  text += SetForeground(state, settings.Main.Title) + Centred(state, title, 80) + LineEnd;
  text += SetForeground(state, settings.Main.TitleUnderline) + TitleUnderline(state, title, 80) +
          LineEnd;
  text += LineEnd;
  text += CallersHeading(state, settings) + LineEnd;
  text += SetForeground(state, settings.Main.HeaderUnderline) +
          CharRun(state, SingleLineChar, 79) + LineEnd;
  return text;
}

// The row of a listed record, its texts shown, added to text and counted.
void AddListed(PlacedText& text, SpeedTally& tally, OutputState& state, CallerRowCodes& codes,
               const Settings& settings, const RunContext& run, const BbsCallRecord& record,
               const CallerRowTexts& texts) {
  CountListedCall(tally, settings, run.LocalSpeed, record);
  PutCallerRow(text, state, settings, texts, codes);
  Put(text, LineEnd);
}

// The statistics (or an empty line when nobody was listed) and the footer.
std::string CallersBottom(OutputState& state, const Settings& settings, SpeedTally& tally) {
  SortSpeedTally(tally);
  const SpeedTotals totals = TotalsOf(tally);
  std::string text;
  if (totals.Total > 0) {
    text += LineEnd;
    text += SetForeground(state, 13) + "Calls at:" + LineEnd;
    if (tally.LocalCalls > 0) {
      text += SpeedRow(state, "LOCAL", tally.LocalCalls, totals.Largest, totals.Total) + LineEnd;
    }
    for (const SpeedEntry& entry : tally.Entries) {
      if (entry.Used && entry.Count != 0) {
        text += SpeedRow(state, SpeedLabel(entry.Speed), entry.Count, totals.Largest,
                         totals.Total) +
                LineEnd;
      }
    }
  } else {
    text += LineEnd;
  }
  text += LineEnd;
  text += BulletinFooter(state, settings) + LineEnd;
  return text;
}

}  // namespace

std::string CallersBulletinText(OutputState& state, const Settings& settings,
                                const RunContext& run, Emulation e,
                                const std::vector<BbsCallRecord>& records, bool today) {
  SpeedTally tally;
  ClearSpeedTally(tally);
  PlacedText text;
  Put(text, CallersTop(state, settings, run, e));
  if (today) {
    CallerRowTexts texts;
    CallerRowCodes codes;
    for (const BbsCallRecord& record : records) {
      if (ListedCaller(texts, settings, run, record)) {
        AddListed(text, tally, state, codes, settings, run, record, texts);
      }
    }
  }
  Put(text, CallersBottom(state, settings, tally));
  return std::string(PlacedView(text));
}

void BeginCallersSection(CallersSection& section, const Settings& settings, const RunContext& run,
                         BulletinSet& bulletins, const std::string& name, Emulation e) {
  section.File = &BulletinOutput(bulletins, run.TextFilesPath + name);
  ClearSpeedTally(section.Tally);
  section.Codes = CallerRowCodes{};
  ClearPlaced(section.Text);
  Put(section.Text, CallersTop(section.State, settings, run, e));
}

bool ListedCaller(CallerRowTexts& texts, const Settings& settings, const RunContext& run,
                  const BbsCallRecord& record) {
  if (record.Name.empty() || !CallerQualifies(record, settings, run)) {
    return false;
  }
  ShowCallerRow(texts, settings, run.LocalSpeed, record);
  return true;
}

void AddCallersRow(CallersSection& section, const Settings& settings, const RunContext& run,
                   const BbsCallRecord& record, const CallerRowTexts& texts) {
  AddListed(section.Text, section.Tally, section.State, section.Codes, settings, run, record,
            texts);
  if (section.Text.Used >= CallersFlushBytes) {
    StageBytes(*section.File, PlacedView(section.Text));
    ClearPlaced(section.Text);
  }
}

void EndCallersSection(CallersSection& section, const Settings& settings) {
  Put(section.Text, CallersBottom(section.State, settings, section.Tally));
  StageBytes(*section.File, PlacedView(section.Text));
  ClearPlaced(section.Text);
  StartWritingOut(*section.File);
}

CallersOutcome WriteCallersBulletin(const Settings& settings, const RunContext& run,
                                    OutputState& state, BulletinSet& bulletins, Emulation e) {
  const std::string name =
      BulletinFileName(settings, NamesOf(settings, BulletinKind::Callers), e);
  if (name.empty()) {
    return CallersOutcome::NotWanted;
  }
  const std::string lastCalls = LastCallBbsPath(run);
  const bool today = FileDatedOn(lastCalls, run.Now.Local);
  BbsCallReader reader = OpenBbsCalls(lastCalls);
  if (!reader.File.IsOpen()) {
    return CallersOutcome::LastCallsFail;
  }
  // Rows go to the bulletin's new content as the records are read, a piece
  // at a time, so that memory stays bounded whatever LASTCALL.BBS holds;
  // the bulletin changes only when the run commits its bulletins.
  CallersSection section;
  section.State = state;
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
  state = section.State;
  return CallersOutcome::Written;
}
