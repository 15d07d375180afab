/*
 * Turns the mailer's fixed-size history and last-call records into structs and back, with one
 * table of byte offsets serving both directions. Decoding saves the raw bytes in Carried and then
 * picks out the fields; encoding starts from Carried and lays the fields over it. The layout given
 * to a history call decides how far the location may run and whether a call length exists, so a
 * record has to be encoded with the layout it was decoded with.
 */
#include "generator/mailer_records.h"

#include <algorithm>

#include "common/record_fields.h"

namespace {
// History record fields.
constexpr std::size_t StartAt = 0;
constexpr std::size_t AddressAt = 12;
constexpr std::size_t SystemNameAt = 20;
constexpr std::size_t LocationAt = 51;
// Lies inside the location text in InterMail's layout, where a length byte at 51 and 40 characters
// fill bytes 51 to 91.
constexpr std::size_t SecondsAt = 90;
constexpr std::size_t ReceivedAt = 92;
constexpr std::size_t SentAt = 96;

// Caller block fields.
constexpr std::size_t CallerNameAt = 0;
constexpr std::size_t CallerLocationAt = 31;
constexpr std::size_t CallerAddressAt = 72;
constexpr std::size_t CallerStartAt = 80;
}  // namespace

HistoryLayout HistoryLayoutOf(std::string_view mailerSoftwareName) {
  if (mailerSoftwareName == "FD202") return HistoryLayout::Fd202;
  if (mailerSoftwareName == "IM") return HistoryLayout::InterMail;
  return HistoryLayout::Fd21x;
}

std::size_t HistoryLocationMax(HistoryLayout layout) {
  switch (layout) {
    case HistoryLayout::Fd202:
      return 38;
    case HistoryLayout::InterMail:
      return 40;
    case HistoryLayout::Fd21x:
      break;
  }
  // Fd21x leaves the switch to get here, so a value outside the enum also gets the shortest limit.
  return 37;
}

void DecodeHistoryRecordInto(std::span<const std::uint8_t> bytes, HistoryLayout layout,
                             HistoryRecord& record) {
  // The span must hold at least 102 bytes, as first() has undefined behaviour on a shorter one.
  const std::span<const std::uint8_t> stored = bytes.first(HistoryRecordSize);
  std::copy(stored.begin(), stored.end(), record.Carried.begin());
  record.Start = DecodeDateTime(stored.data() + StartAt);
  record.Address = GetNetAddress(stored, AddressAt);
  GetCountedTextInto(stored, SystemNameAt, HistorySystemNameMax, record.SystemName);
  GetCountedTextInto(stored, LocationAt, HistoryLocationMax(layout), record.Location);
  // Set to 0 rather than skipped, because a reused record would otherwise keep the previous call's
  // length.
  record.Seconds = layout != HistoryLayout::InterMail ? GetUint16(stored, SecondsAt) : 0;
  record.Received = GetInt32(stored, ReceivedAt);
  record.Sent = GetInt32(stored, SentAt);
}

HistoryBytes EncodeHistoryRecord(const HistoryRecord& record, HistoryLayout layout) {
  HistoryBytes bytes = record.Carried;
  EncodeDateTime(record.Start, bytes.data() + StartAt);
  PutNetAddress(bytes, AddressAt, record.Address);
  PutCountedText(bytes, SystemNameAt, HistorySystemNameMax, record.SystemName);
  PutCountedText(bytes, LocationAt, HistoryLocationMax(layout), record.Location);
  // For InterMail this would overwrite characters 39 and 40 of the location stored just before.
  if (layout != HistoryLayout::InterMail) PutUint16(bytes, SecondsAt, record.Seconds);
  PutInt32(bytes, ReceivedAt, record.Received);
  PutInt32(bytes, SentAt, record.Sent);
  return bytes;
}

CallerBlock DecodeCallerBlock(const CallerBlockBytes& bytes) {
  CallerBlock block;
  block.Carried = bytes;
  block.Name = GetCountedText(bytes, CallerNameAt, CallerNameMax);
  block.Location = GetCountedText(bytes, CallerLocationAt, CallerLocationMax);
  block.Address = GetNetAddress(bytes, CallerAddressAt);
  block.Start = static_cast<LocalStamp>(GetInt32(bytes, CallerStartAt));
  return block;
}

CallerBlockBytes EncodeCallerBlock(const CallerBlock& block) {
  CallerBlockBytes bytes = block.Carried;
  PutCountedText(bytes, CallerNameAt, CallerNameMax, block.Name);
  PutCountedText(bytes, CallerLocationAt, CallerLocationMax, block.Location);
  PutNetAddress(bytes, CallerAddressAt, block.Address);
  PutInt32(bytes, CallerStartAt, static_cast<std::int32_t>(block.Start));
  return bytes;
}

LastCallRecord DecodeLastCallRecord(const LastCallBytes& bytes) {
  LastCallRecord record;
  record.Carried = bytes;
  CallerBlockBytes first{};
  std::copy_n(bytes.begin(), CallerBlockSize, first.begin());
  record.Last = DecodeCallerBlock(first);
  return record;
}

LastCallBytes EncodeLastCallRecord(const LastCallRecord& record) {
  LastCallBytes bytes = record.Carried;
  const CallerBlockBytes first = EncodeCallerBlock(record.Last);
  // The block's own Carried supplies bytes 0 to 83, so those in record.Carried are always
  // replaced.
  std::copy(first.begin(), first.end(), bytes.begin());
  return bytes;
}
