/*
 * Translates a call between its stored bytes and a BbsCallRecord. Both directions use one table of
 * offsets, so a change there moves a field for reading and writing alike. Decoding tests the name
 * first and fills the caller's record only when there is one; encoding has no such test and also
 * stores a call without a name.
 */
#include "generator/bbs_call_record.h"

#include "common/record_fields.h"

namespace {
// Offsets of the fields in the 118-byte record.
constexpr std::size_t NodeAt = 0;
// A counted text takes a length byte and its maximum: the name fills bytes 1 to 36, so the handle
// starts at 1 + 1 + 35 = 37.
constexpr std::size_t NameAt = 1;
constexpr std::size_t HandleAt = 37;
constexpr std::size_t LocationAt = 73;
constexpr std::size_t BaudAt = 99;
constexpr std::size_t TimesCalledAt = 101;
constexpr std::size_t LogOnAt = 105;
constexpr std::size_t LogOffAt = 111;
constexpr std::size_t FlagsAt = 117;
}  // namespace

namespace {
void DecodeInto(std::span<const std::uint8_t> bytes, BbsCallRecord& call) {
  call.Node = bytes[NodeAt];
  GetCountedTextInto(bytes, NameAt, BbsCallNameMax, call.Name);
  GetCountedTextInto(bytes, HandleAt, BbsCallHandleMax, call.Handle);
  GetCountedTextInto(bytes, LocationAt, BbsCallLocationMax, call.Location);
  call.Baud = GetUint16(bytes, BaudAt);
  call.TimesCalled = GetInt32(bytes, TimesCalledAt);
  GetCountedTextInto(bytes, LogOnAt, BbsCallTimeMax, call.LogOn);
  GetCountedTextInto(bytes, LogOffAt, BbsCallTimeMax, call.LogOff);
  call.Flags = bytes[FlagsAt];
}
}  // namespace

bool DecodeNamedBbsCall(std::span<const std::uint8_t> bytes, BbsCallRecord& call) {
  const std::span<const std::uint8_t> record = bytes.first(BbsCallRecordSize);
  // The name's length byte alone tells an empty name.
  if (record[NameAt] == 0) return false;
  DecodeInto(record, call);
  return true;
}

BbsCallBytes EncodeBbsCallRecord(const BbsCallRecord& call) {
  // Starts at zero, so a byte that no Put call writes is stored as zero.
  BbsCallBytes bytes{};
  bytes[NodeAt] = call.Node;
  PutCountedText(bytes, NameAt, BbsCallNameMax, call.Name);
  PutCountedText(bytes, HandleAt, BbsCallHandleMax, call.Handle);
  PutCountedText(bytes, LocationAt, BbsCallLocationMax, call.Location);
  PutUint16(bytes, BaudAt, call.Baud);
  PutInt32(bytes, TimesCalledAt, call.TimesCalled);
  PutCountedText(bytes, LogOnAt, BbsCallTimeMax, call.LogOn);
  PutCountedText(bytes, LogOffAt, BbsCallTimeMax, call.LogOff);
  bytes[FlagsAt] = call.Flags;
  return bytes;
}
