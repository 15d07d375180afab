#pragma once
// The records of the front-end mailer's caller log (FrontDoor, InterMail):
// a history record (one mail call in an inbound or outbound history file)
// and the last-call record with its caller blocks. Decoded and encoded field
// by field, little-endian. Each decoded record keeps the bytes it was read
// from, and encoding starts from them, so a rewritten record carries every
// byte that no field names, and every field that keeps its value keeps its
// bytes; a record built from scratch starts from zeros.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/date_time.h"
#include "common/net_address.h"

constexpr std::size_t HistoryRecordSize = 102;
constexpr std::size_t CallerBlockSize = 84;
constexpr std::size_t LastCallRecordSize = 224;

// Longest texts of the records.
constexpr std::size_t HistorySystemNameMax = 30;
constexpr std::size_t CallerNameMax = 30;
constexpr std::size_t CallerLocationMax = 40;

// The history record layouts. They differ only in the width of the
// location text, and InterMail's text runs over the call-length field.
enum class HistoryLayout : std::uint8_t {
  Fd202,      // location at most 38 (bytes 51-89), call length at 90
  Fd21x,      // FD21x and FD220: location at most 37 (51-88), byte 89 unused
  InterMail,  // location at most 40 (51-91), no call-length field
};

// The layout of a mailer version ("FD202", "FD21x", "FD220", "IM"); any
// other text gives Fd21x.
HistoryLayout HistoryLayoutOf(std::string_view mailerSoftwareName);

// Longest location text of a layout: 38, 37 or 40.
std::size_t HistoryLocationMax(HistoryLayout layout);

using HistoryBytes = std::array<std::uint8_t, HistoryRecordSize>;
using CallerBlockBytes = std::array<std::uint8_t, CallerBlockSize>;
using LastCallBytes = std::array<std::uint8_t, LastCallRecordSize>;

struct HistoryRecord {
  DateTime Start{};          // start of the call
  NetAddress Address{};      // the remote system
  std::string SystemName;    // at most 30
  std::string Location;      // the second text; at most HistoryLocationMax
  std::uint16_t Seconds = 0; // low 16 bits of the call's length; not in InterMail's layout
  std::int32_t Received = 0; // first traffic count
  std::int32_t Sent = 0;     // second traffic count
  HistoryBytes Carried{};    // the bytes the record was read from; zeros for a new one
};

struct CallerBlock {
  std::string Name;          // at most 30
  std::string Location;      // at most 40
  NetAddress Address{};
  LocalStamp Start = 0;      // start of the call, seconds since 1970 local time
  CallerBlockBytes Carried{};
};

struct LastCallRecord {
  CallerBlock Last;          // the last call (bytes 0-83)
  LastCallBytes Carried{};   // the whole record as read: the second block
                             // (84-167) and bytes 168-223 are kept unread
};

// The record at the start of `bytes` (at least HistoryRecordSize of them,
// a history read a block at a time) decoded into `record`, whose texts'
// room is used again.
void DecodeHistoryRecordInto(std::span<const std::uint8_t> bytes, HistoryLayout layout,
                             HistoryRecord& record);
HistoryBytes EncodeHistoryRecord(const HistoryRecord& record, HistoryLayout layout);

CallerBlock DecodeCallerBlock(const CallerBlockBytes& bytes);
CallerBlockBytes EncodeCallerBlock(const CallerBlock& block);

LastCallRecord DecodeLastCallRecord(const LastCallBytes& bytes);
LastCallBytes EncodeLastCallRecord(const LastCallRecord& record);
