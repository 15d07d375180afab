#include "generator/fax_log.h"

#include <utility>

#include "common/date_time.h"
#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/settings.h"
#include "common/text.h"
#include "generator/run_context.h"

namespace {

// The characters at positions from..to (counted from 1) of line; positions
// past its end give nothing.
std::string Columns(std::string_view line, std::size_t from, std::size_t to) {
  if (from > line.size()) return {};
  return std::string(line.substr(from - 1, to - from + 1));
}

// A date later in the calendar year than today belongs to the year before.
std::uint16_t InferredYear(const DateTime& today, std::uint16_t month, std::uint16_t day) {
  std::uint16_t year = today.Year;
  if (month > today.Month) --year;
  if (month == today.Month && day > today.Day) --year;
  return year;
}

}  // namespace

bool ParseFaxLine(std::string_view line, const DateTime& today,
                  const NetAddress& systemAddress, FaxEntry& entry, FaxLogCarry& carry) {
  line = line.substr(0, FaxLogLineMax);
  if (line.size() <= 10 || line[0] < '0' || line[0] > '9') return false;

  entry = FaxEntry{};
  ParseWord(Columns(line, 1, 2), carry.Month);
  ParseWord(Columns(line, 4, 5), carry.Day);

  entry.FaxDate.Year = InferredYear(today, carry.Month, carry.Day);
  entry.FaxDate.Month = carry.Month;
  entry.FaxDate.Day = carry.Day;
  ParseWord(Columns(line, 7, 8), entry.FaxDate.Hour);
  ParseWord(Columns(line, 10, 11), entry.FaxDate.Min);
  entry.FaxDate.Sec = 0;

  entry.FaxStart = Columns(line, 7, 11);
  ParseWord(Columns(line, 27, 31), entry.FaxBaud);
  // The page count follows the remote identifier (46 to 65).
  ParseInteger(Columns(line, 66, 69), entry.FaxPages);
  entry.FaxAddress = systemAddress;
  entry.FaxRemoteId = TrimTrailingChar(Columns(line, 46, 65), ' ').substr(0, FaxRemoteIdMax);
  entry.FaxSummary = FaxSummaryText(entry.FaxBaud, entry.FaxPages);

  ParseInteger(Columns(line, 13, 14), carry.Minutes);
  ParseInteger(Columns(line, 16, 17), carry.Seconds);
  entry.FaxSeconds = static_cast<std::uint16_t>(std::int32_t{carry.Minutes} * 60 + carry.Seconds);
  entry.FaxFinish = FaxFinishText(entry.FaxDate.Hour, entry.FaxDate.Min, carry.Minutes);

  entry.FaxBytes = TextToLong(Columns(line, 18, 25));
  return true;
}

TextLineReader OpenFaxLog(const std::string& dosPath) {
  FileHandle file = OpenFile(dosPath, ShareMode::ReadDenyNone);
  if (!file.IsOpen()) RaiseOpenError(file);
  return TextLinesOfFile(std::move(file), FaxLogLineMax);
}

void ScanInboundFaxes(const Settings& settings, RunContext& run) {
  run.LastFaxCount = 0;
  // Without a BGFAX directory there is no log to look at (never one in the
  // current directory).
  if (run.FaxLogDir.empty()) return;
  const std::string logPath = run.FaxLogDir + "FAXIN.LOG";
  if (!FileExists(logPath)) return;

  const DateTime& today = run.Now.Local;
  TextLineReader log = OpenFaxLog(logPath);
  // The run's values change only once the whole log is read: a failed read
  // leaves them as they were.
  FaxEntry last = run.LastFax;
  std::int16_t count = 0;
  FaxLogCarry carry;
  FaxEntry entry;
  std::string line;
  while (NextTextLine(log, line)) {
    if (ParseFaxLine(line, today, settings.SystemAddress, entry, carry) &&
        FaxDatedOn(entry, today)) {
      ++count;
      last = entry;
    }
  }
  run.LastFax = last;
  run.LastFaxCount = count;
}
