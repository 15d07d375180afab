/*
 * Builds mailer files in memory and writes each with a single call, and reads such files back
 * whole before decoding them. The byte layouts come from the generator's encoders and decoders;
 * only the setup record is filled in here, by offset. Failures to open, write or read enough bytes
 * are thrown as exceptions, so a test stops at the fixture.
 */
#include "tests/support/mailer_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

#include "generator/mailer_files.h"

namespace {
void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // Stream buffer iterators take every byte as it is, white space included; an empty file gives an
  // empty vector.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}
}  // namespace

std::filesystem::path WriteMailerSetup(const std::filesystem::path& dir,
                                       std::string_view mailerSoftwareName,
                                       std::string_view logDir) {
  const std::size_t size = MailerSetupSize(mailerSoftwareName);
  // A size of 0 marks a name with no setup layout, so nothing is written for it.
  if (size == 0) throw std::invalid_argument("no mailer version");
  // The zero fill also ends a log directory shorter than the field, since the copy below adds no
  // terminator.
  std::vector<std::uint8_t> record(size, 0);
  const std::string_view kept = logDir.substr(0, SetupLogDirWidth);
  std::copy(kept.begin(), kept.end(),
            record.begin() + static_cast<std::ptrdiff_t>(SetupLogDirOffset));
  const auto file = dir / (mailerSoftwareName == "IM" ? "FD.SYS" : "SETUP.FD");
  WriteBytes(file, record);
  return file;
}

void WriteHistoryFile(const std::filesystem::path& file, HistoryLayout layout,
                      const DateTime& headerDate, const std::vector<HistoryRecord>& records) {
  HistoryRecord header;
  header.Start = headerDate;
  std::vector<std::uint8_t> bytes;
  const auto add = [&](const HistoryRecord& record) {
    const HistoryBytes encoded = EncodeHistoryRecord(record, layout);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  };
  add(header);
  for (const HistoryRecord& record : records) add(record);
  WriteBytes(file, bytes);
}

void WriteLastCallFile(const std::filesystem::path& file, const LastCallRecord& record) {
  WriteBytes(file, EncodeLastCallRecord(record));
}

HistoryRecord DecodedHistory(std::span<const std::uint8_t> bytes, HistoryLayout layout) {
  HistoryRecord record;
  DecodeHistoryRecordInto(bytes, layout, record);
  return record;
}

std::vector<HistoryRecord> ReadHistoryFile(const std::filesystem::path& file,
                                           HistoryLayout layout) {
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  std::vector<HistoryRecord> records;
  // Only whole records are decoded: a file of two and a half records gives two, and an empty file
  // none.
  for (std::size_t at = 0; at + HistoryRecordSize <= bytes.size(); at += HistoryRecordSize) {
    // The span runs on to the end of the file, so the decoder must take its record from the front.
    records.push_back(DecodedHistory(std::span(bytes).subspan(at), layout));
  }
  return records;
}

LastCallRecord ReadLastCallFile(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  // copy_n checks no bounds, so a file shorter than one record has to be refused first.
  if (bytes.size() < LastCallRecordSize) throw std::runtime_error("short " + file.string());
  LastCallBytes one{};
  std::copy_n(bytes.begin(), LastCallRecordSize, one.begin());
  return DecodeLastCallRecord(one);
}
