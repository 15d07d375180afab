/*
 * Looks up the record size for a mailer version, reads that many bytes of the setup file at once
 * and cuts the history directory out of them. Both readers begin with MailerSetupSize, where 0
 * ends the work before the file is touched, and hand the filled buffer to MailerLogDirOf. They
 * part ways on a short file: ReadMailerSetupFile lets the read raise its error, while
 * ReadMailerLogDir compares the file size beforehand.
 */
#include "common/mailer_setup.h"

#include <vector>

#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/text.h"

std::string_view MailerSetupFileName(bool frontDoor) { return frontDoor ? "SETUP.FD" : "FD.SYS"; }

std::size_t MailerSetupSize(std::string_view mailerSoftwareName) {
  if (mailerSoftwareName == "FD202") return Fd202SetupSize;
  if (mailerSoftwareName == "FD21x" || mailerSoftwareName == "FD220" ||
      mailerSoftwareName == "IM") {
    return FdSetupSize;
  }
  return 0;
}

std::string_view FrontDoorVersionOfSetupSize(std::int64_t fileSize) {
  if (fileSize == static_cast<std::int64_t>(Fd202SetupSize)) return "FD202";
  if (fileSize == static_cast<std::int64_t>(FdSetupSize)) return "FD21x";
  return {};
}

std::string MailerLogDirOf(std::span<const std::uint8_t> record) {
  // The field ends at byte 9406 + 71 = 9477, and subspan is undefined for a range beyond the end
  // of its span.
  if (record.size() < SetupLogDirOffset + SetupLogDirWidth) return "";
  const auto field = record.subspan(SetupLogDirOffset, SetupLogDirWidth);
  return TextBeforeNul(std::string(field.begin(), field.end()));
}

MailerSetupResult ReadMailerSetupFile(const std::string& setupPath,
                                      std::string_view mailerSoftwareName) {
  MailerSetupResult result;
  const std::size_t size = MailerSetupSize(mailerSoftwareName);
  if (size == 0 || !FileExists(setupPath)) return result;
  FileHandle file = OpenFile(setupPath, ReadDenyNone);
  if (!file.IsOpen()) {
    result.Outcome = MailerSetupOutcome::NotOpenable;
    return result;
  }
  std::vector<std::uint8_t> record(size);
  ReadRecord(file, record);
  file.Close();
  result.Outcome = MailerSetupOutcome::Read;
  result.LogDir = MailerLogDirOf(record);
  return result;
}

std::optional<std::string> ReadMailerLogDir(const std::string& setupPath,
                                            std::string_view mailerSoftwareName) {
  const std::size_t size = MailerSetupSize(mailerSoftwareName);
  // The comparison is signed, so a negative size counts as too short; as an unsigned number it
  // would pass for a huge file.
  if (size == 0 || FileSizeOf(setupPath) < static_cast<std::int32_t>(size)) return std::nullopt;
  FileHandle file = OpenFile(setupPath, ReadDenyNone);
  if (!file.IsOpen()) return std::nullopt;
  std::vector<std::uint8_t> record(size);
  ReadRecord(file, record);
  file.Close();
  return MailerLogDirOf(record);
}
