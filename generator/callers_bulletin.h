#pragma once
// The todays callers bulletin: everybody who called the BBS today, one row
// per call from LASTCALL.BBS, then a small block of calls per connection
// speed. One file per emulation, appended to the file the run emptied
// earlier (two bulletins given one name follow one another in it), through
// the run's bulletin set. The run's one reading of LASTCALL.BBS
// (generator/last_calls_pass.h) builds every emulation's bulletin a record
// at a time with the sections below.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text.h"
#include "generator/bbs_call_record.h"
#include "generator/bulletin_frame.h"
#include "generator/bulletin_set.h"
#include "generator/display_writer.h"

struct RunContext;

// One speed of the statistics and its number of calls.
struct SpeedEntry {
  bool Used = false;
  std::int32_t Speed = 0;  // bits per second; 0 is a real speed when used
  std::int32_t Count = 0;
};

// Calls per speed of one bulletin. Entries fill from the first; speeds of
// used entries are distinct. There is room for any number of speeds.
struct SpeedTally {
  std::vector<SpeedEntry> Entries;
  // Local calls listed while MaskLocal is off (shown as "LOCAL").
  std::int32_t LocalCalls = 0;
};

// Empties the tally.
void ClearSpeedTally(SpeedTally& tally);

// Counts one call at speed.
void TallySpeed(SpeedTally& tally, std::int32_t speed);

// Counts one listed call: under the speed its row shows. A local call (Baud
// 0) counts under LocalSpeed with MaskLocal on, else as a LOCAL call.
void CountListedCall(SpeedTally& tally, const Settings& settings, std::int32_t localSpeed,
                     const BbsCallRecord& record);

// Sorts the used entries by speed, ascending (signed), unused ones last.
void SortSpeedTally(SpeedTally& tally);

// The totals the statistic rows are measured against: all counted calls,
// and the largest count of one row.
struct SpeedTotals {
  std::int32_t Total = 0;
  std::int32_t Largest = 0;
};
SpeedTotals TotalsOf(const SpeedTally& tally);

// n = (count * 50) div largest copies of the lower half block (220); empty
// when n is 0 or largest is not positive.
std::string SpeedBar(std::int32_t count, std::int32_t largest);

// count as a share of total in per cent with one decimal, exact ties rounded
// up, right-aligned in at least 5 characters ("  6.3", "100.0"). A total of
// 0 or less gives "  0.0".
std::string SpeedPercent(std::int32_t count, std::int32_t total);

// The label of a speed row: the speed left-aligned in 5 columns, then " Baud"
// ("2400  Baud", "0     Baud"). A longer speed is shown whole.
std::string SpeedLabel(std::int32_t speed);

// The columns of a caller row, in their order; their layout is one table
// (CallerColumns in the unit's source). The node column is there only on a
// BBS of several lines (MultiLine).
enum class CallerColumnId : std::uint8_t { Node, Name, Speed, Calls, LogOn, LogOff, Location };
constexpr std::size_t CallerColumnCount = 7;

// Columns a caller row may show at most.
constexpr int CallerRowColumns = 79;

// The texts of a caller row as it shows them, the same in every emulation,
// in column order: the line, the name (or the handle), the speed, the
// calls, the log-on and log-off times and the location cut to the room the
// row leaves it, control bytes as blanks. Built once per record for all
// the bulletins of a pass: a text without control bytes is shown where the
// record holds it, so the record must stay as it is while the row is
// written; the texts' own room is used again from record to record.
struct CallerRowTexts {
  std::array<std::string_view, CallerColumnCount> Shown;
  // Room for the texts that are not the record's own bytes.
  NumberText Node, Speed, Calls;
  std::array<std::string, CallerColumnCount> Blanked;

  CallerRowTexts() = default;
  CallerRowTexts(const CallerRowTexts&) = delete;
  CallerRowTexts& operator=(const CallerRowTexts&) = delete;
};
void ShowCallerRow(CallerRowTexts& texts, const Settings& settings, std::int32_t localSpeed,
                   const BbsCallRecord& record);

// The colour codes of a caller row, which depend only on the colours in
// force where the row starts: from the second row of a bulletin on, every
// row starts where the one before it ended, and takes its codes from here.
struct CallerRowCodes {
  bool Known = false;
  OutputState Start;  // the colours in force where the row starts
  OutputState End;    // and where it ends
  // Before each column's field, in column order: the blanks that end the
  // column before it, then the column's colour code (at most 2 and 7
  // bytes).
  struct Joint {
    std::array<char, 16> Bytes{};
    std::uint8_t Size = 0;
  };
  std::array<Joint, CallerColumnCount> Joints;
};

// The row of those texts (without its line end), written by w; its colour
// codes are worked out again only when the row starts with other colours
// in force than the row codes were worked out for.
void WriteCallerRow(DisplayWriter& w, const Settings& settings, const CallerRowTexts& texts,
                    CallerRowCodes& codes);

// One callers bulletin under way, built from the records of a pass over
// LASTCALL.BBS as they come: its writer (the bytes not yet staged), its
// calls per speed and the staged content of its file.
struct CallersSection {
  DisplayWriter Writer;
  SpeedTally Tally;
  StagedFile* File = nullptr;
  CallerRowCodes Codes;
};

// Begins the bulletin of emulation e in the staged content of
// TextFilesPath + name in bulletins (appended to what the set holds for
// it): its opening lines, up to the line under the column headings.
void BeginCallersSection(CallersSection& section, const Settings& settings, const RunContext& run,
                         BulletinSet& bulletins, const std::string& name, Emulation e);

// True when CallerQualifies lists the record (a record without a name never
// is); its row's texts are then in texts.
bool ListedCaller(CallerRowTexts& texts, const Settings& settings, const RunContext& run,
                  const BbsCallRecord& record);

// The row of a listed record, its texts from ListedCaller, counted in the
// statistics; the text so far is staged once it has grown past
// CallersFlushBytes.
void AddCallersRow(CallersSection& section, const Settings& settings, const RunContext& run,
                   const BbsCallRecord& record, const CallerRowTexts& texts);

// The statistics (or an empty line when nobody was listed) and the footer;
// everything left is staged.
void EndCallersSection(CallersSection& section, const Settings& settings);

enum class CallersOutcome : std::uint8_t {
  Written,        // the file was appended to
  NotWanted,      // emulation off or no file name: nothing written
  LastCallsFail,  // LASTCALL.BBS exists but cannot be opened (ErrorCode 22)
};

// The rows of a bulletin grown past this many bytes (a busy day) are
// written out so far and the bulletin is continued, so that memory stays
// bounded whatever LASTCALL.BBS holds (and the text being built stays in
// the processor's cache).
constexpr std::size_t CallersFlushBytes = std::size_t{64} << 10;
