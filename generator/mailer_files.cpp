#include "generator/mailer_files.h"

#include <vector>

#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/run_error.h"
#include "common/text.h"
#include "generator/mailer_records.h"

namespace {
std::string Decimal(std::uint8_t node) {
  return std::to_string(static_cast<unsigned>(node));
}

std::string ThreeDigits(std::uint8_t node) {
  std::string digits = Decimal(node);
  return std::string(3 - digits.size(), '0') + digits;
}

std::string SingleLineName(HistoryFileKind kind, std::string_view lastCallName) {
  switch (kind) {
    case InboundHistory:
      return "INBOUND.HIS";
    case OutboundHistory:
      return "OUTBOUND.HIS";
    case LastCallFile:
      return std::string(lastCallName);
  }
  return "";
}

// Creates a file that does not exist yet and writes its one record. An
// existing file is the mailer's and is never replaced, nor is one that the
// mailer creates at the same moment; anything else of that name but a
// directory is left to the open that follows, which refuses it.
bool CreateWithRecord(const std::string& path, std::span<const std::uint8_t> record) {
  if (FileExists(path)) return true;
  FileHandle file = CreateNewFile(path);
  if (!file.IsOpen()) return file.OpenError() == DosError::FileExists && !DirectoryExists(path);
  WriteWholeRecordAt(file, 0, record);
  file.Close();
  return true;
}
}  // namespace

SetupStatus ReadMailerSetup(const std::string& path, std::string_view mailerSoftwareName,
                            RunContext& run) {
  run.MailerLogDir.clear();
  const MailerSetupResult setup = ReadMailerSetupFile(path, mailerSoftwareName);
  switch (setup.Outcome) {
    case MailerSetupOutcome::Read:
      run.MailerLogDir = setup.LogDir;
      return SetupRead;
    case MailerSetupOutcome::NotOpenable:
      return SetupNotOpenable;
    case MailerSetupOutcome::Missing:
      break;
  }
  return SetupMissing;
}

std::string HistoryFileName(std::string_view mailerSoftwareName, HistoryFileKind kind,
                            std::uint8_t node) {
  if (mailerSoftwareName == "FD202" || mailerSoftwareName == "FD21x") {
    return SingleLineName(kind, "LASTCALL.FD");
  }
  if (mailerSoftwareName == "FD220") {
    switch (kind) {
      case InboundHistory:
        return "INB" + Decimal(node) + ".HIS";
      case OutboundHistory:
        return "OUTB" + Decimal(node) + ".HIS";
      case LastCallFile:
        return "LASTC" + Decimal(node) + ".FD";
    }
    return "";
  }
  if (mailerSoftwareName == "IM") {
    if (node == 1) return SingleLineName(kind, "LASTCALL.IM");
    switch (kind) {
      case InboundHistory:
        return "INBOUND." + ThreeDigits(node);
      case OutboundHistory:
        return "OUTBOUND." + ThreeDigits(node);
      case LastCallFile:
        return "LASTCALL." + ThreeDigits(node);
    }
  }
  return "";
}

HistoryBytes HistoryHeader(const DateTime& now) {
  HistoryRecord header;
  header.Start = now;
  // Every field but the date is empty or zero, so the layouts agree.
  return EncodeHistoryRecord(header, HistoryLayout::Fd21x);
}

bool CreateHistoryFile(const std::string& path, const DateTime& now) {
  return CreateWithRecord(path, HistoryHeader(now));
}

bool CreateLastCallFile(const std::string& path) {
  return CreateWithRecord(path, EncodeLastCallRecord(LastCallRecord{}));
}
