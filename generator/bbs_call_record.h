#pragma once
// One call as RemoteAccess records it in LASTCALL.BBS: a 118-byte record,
// decoded and encoded field by field, little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

constexpr std::size_t BbsCallRecordSize = 118;

// Longest texts of the record's counted-text fields.
constexpr std::size_t BbsCallNameMax = 35;
constexpr std::size_t BbsCallHandleMax = 35;
constexpr std::size_t BbsCallLocationMax = 25;
constexpr std::size_t BbsCallTimeMax = 5;

struct BbsCallRecord {
  std::uint8_t Node = 0;          // the line the call came in on
  std::string Name;               // user name, at most 35; empty: no call
  std::string Handle;             // alias, at most 35; may be empty
  std::string Location;           // at most 25
  std::uint16_t Baud = 0;         // connection speed; 0 for a local call
  std::int32_t TimesCalled = 0;   // calls of this user, this one included
  std::string LogOn;              // "HH:MM", at most 5
  std::string LogOff;             // "HH:MM", at most 5
  std::uint8_t Flags = 0;         // bit 0: the user is hidden
};

using BbsCallBytes = std::array<std::uint8_t, BbsCallRecordSize>;

// The record at the start of `bytes` (at least BbsCallRecordSize of them)
// decoded into `call`, whose texts' room is used again, when its Name is not
// empty; false, with `call` untouched, when it is. Texts take as many bytes
// as their length byte says, never more than the field's maximum.
bool DecodeNamedBbsCall(std::span<const std::uint8_t> bytes, BbsCallRecord& call);

// The 118 bytes of `record`: texts cut to their maximum, the unused tail
// of every text field zero.
BbsCallBytes EncodeBbsCallRecord(const BbsCallRecord& record);
