#include "generator/fax_bulletins.h"

#include "common/host/file_access.h"
#include "common/host/staged_file.h"
#include "common/text.h"
#include "generator/fax_entry.h"
#include "generator/fax_log.h"
#include "generator/printable_text.h"
#include "generator/run_context.h"

namespace {

constexpr std::size_t FaxTitleMax = 100;

void WriteFaxRow(DisplayWriter& w, const Settings& settings, const FaxEntry& entry) {
  const FaxColours& colours = settings.Fax;
  WriteText(w, "       ");
  WriteForeground(w, colours.SystemName);
  WriteLeft(w, Printable(entry.FaxRemoteId), 23);
  WriteForeground(w, colours.PageCount);
  WriteRight(w, LongToText(entry.FaxPages), 3);
  WriteText(w, "    ");
  WriteForeground(w, colours.ReceivedBytes);
  WriteRight(w, GroupThousands(entry.FaxBytes), 9);
  WriteText(w, "   ");
  WriteForeground(w, colours.Start);
  WriteChar(w, ' ');
  WriteText(w, Printable(entry.FaxStart));
  WriteText(w, "   ");
  WriteForeground(w, colours.Finish);
  WriteChar(w, ' ');
  WriteText(w, entry.FaxFinish);
  WriteText(w, "   ");
  WriteForeground(w, colours.BaudRate);
  WriteRight(w, LongToText(entry.FaxBaud), 5);
}

constexpr HeadingColumn FaxColumns[] = {{"Remote FAX ID", 23}, {"Pgs", 7},     {"Bytes", 12},
                                        {"Start", 9},          {"Finish", 10}, {"Rate", 0}};

// The column names and their rule indented, the rule as wide as the rows.
constexpr HeadingLayout FaxHeadingLayout{"       ", FaxColumns, false, "     ", 69};

// A bulletin on its way to its file: its writer, and the staged file once
// the bulletin has been started afresh in the set.
struct FaxOutput {
  BulletinSet& Bulletins;
  std::string DosPath;
  DisplayWriter Writer;
  StagedFile* File = nullptr;
};

// Hands the bytes so far to the bulletin's new content, starting it afresh
// (dropping whatever the set held for the file) the first time.
void StageText(FaxOutput& out) {
  if (out.File == nullptr) out.File = &ReplaceBulletin(out.Bulletins, out.DosPath);
  FlushInto(out.Writer, *out.File);
}

}  // namespace

std::string FaxLogName(FaxDirection direction) {
  return direction == FaxDirection::Sent ? "FAXOUT.LOG" : "FAXIN.LOG";
}

std::string FaxTitleStart(FaxDirection direction) {
  return direction == FaxDirection::Sent ? "Todays FAX's from " : "Todays FAX's to ";
}

void WriteFaxFooter(DisplayWriter& w, const Settings& settings) {
  WriteFooter(w, settings, FaxFooterLayout);
}

void WriteFaxBulletinHeading(DisplayWriter& w, const Settings& settings,
                             std::string_view systemName, FaxDirection direction) {
  const std::string title =
      (FaxTitleStart(direction) + std::string(systemName)).substr(0, FaxTitleMax);
  WriteHeading(w, settings.Main, title, FaxHeadingLayout);
}

void WriteFaxBulletinRow(DisplayWriter& w, const Settings& settings, std::string_view logLine,
                         const DateTime& today, FaxLogCarry& carry) {
  FaxEntry entry;
  if (!ParseFaxLine(logLine, today, settings.SystemAddress, entry, carry) ||
      !FaxDatedOn(entry, today)) {
    return;
  }
  WriteFaxRow(w, settings, entry);
  WriteLineEnd(w);
}

void WriteFaxBulletinEnd(DisplayWriter& w, const Settings& settings) {
  WriteLineEnd(w);
  WriteFaxFooter(w, settings);
  WriteLineEnd(w);
}

void WriteFaxBulletin(const Settings& settings, const RunContext& run, BulletinSet& bulletins,
                      const BulletinNames& names, Emulation e, FaxDirection direction) {
  const std::string name = BulletinFileName(settings, names, e);
  if (name.empty() || run.FaxLogDir.empty()) return;
  const std::string logPath = run.FaxLogDir + FaxLogName(direction);
  // Without its log a bulletin keeps what it held.
  if (!FileExists(logPath)) return;

  TextLineReader log = OpenFaxLog(logPath);
  const DateTime& today = run.Now.Local;
  // Staged only at the end (or once it is long): a failed read of the log
  // leaves, for any bulletin shorter than FaxBulletinFlushBytes, the set as
  // it was.
  FaxOutput out{bulletins, run.TextFilesPath + name, DisplayWriterFor(e), nullptr};
  WriteFaxBulletinHeading(out.Writer, settings, run.SystemName, direction);
  FaxLogCarry carry;
  std::string line;
  while (NextTextLine(log, line)) {
    WriteFaxBulletinRow(out.Writer, settings, line, today, carry);
    if (WrittenBytes(out.Writer).size() >= FaxBulletinFlushBytes) StageText(out);
  }
  WriteFaxBulletinEnd(out.Writer, settings);
  StageText(out);
}
