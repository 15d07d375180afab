/*
 * Moves integers, addresses and counted texts between a record buffer and C++ values. Numbers are
 * put together from single bytes, so neither the machine's byte order nor the alignment of the
 * offset matters. An address is four 16-bit fields two bytes apart, and the text writer first
 * reads the field through the text getter. The caller must pass a span that holds the whole field,
 * since offsets are used as given.
 */
#include "common/record_fields.h"

#include <algorithm>

std::uint16_t GetUint16(std::span<const std::uint8_t> record, std::size_t offset) {
  // The low byte comes first: 0x2A 0x01 gives 42 + 1 * 256 = 298.
  return static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
}

std::int32_t GetInt32(std::span<const std::uint8_t> record, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(record[offset]) |
                              (static_cast<std::uint32_t>(record[offset + 1]) << 8) |
                              (static_cast<std::uint32_t>(record[offset + 2]) << 16) |
                              (static_cast<std::uint32_t>(record[offset + 3]) << 24);
  // The bytes are joined as unsigned so that the top one can fill bit 31; this cast then gives the
  // sign, and four 0xFF bytes become -1.
  return static_cast<std::int32_t>(value);
}

void PutUint16(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutInt32(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

NetAddress GetNetAddress(std::span<const std::uint8_t> record, std::size_t offset) {
  NetAddress address{};
  address.Zone = GetUint16(record, offset);
  address.Net = GetUint16(record, offset + 2);
  address.Node = GetUint16(record, offset + 4);
  address.Point = GetUint16(record, offset + 6);
  return address;
}

void PutNetAddress(std::span<std::uint8_t> record, std::size_t offset, const NetAddress& value) {
  PutUint16(record, offset, value.Zone);
  PutUint16(record, offset + 2, value.Net);
  PutUint16(record, offset + 4, value.Node);
  PutUint16(record, offset + 6, value.Point);
}

std::string GetCountedText(std::span<const std::uint8_t> record, std::size_t offset,
                           std::size_t max) {
  std::string text;
  GetCountedTextInto(record, offset, max, text);
  return text;
}

void GetCountedTextInto(std::span<const std::uint8_t> record, std::size_t offset,
                        std::size_t max, std::string& text) {
  // A length byte above max must not reach into the next field: with 200 stored and max 8, 8 bytes
  // are taken.
  const std::size_t length = std::min<std::size_t>(record[offset], max);
  const std::span<const std::uint8_t> bytes = record.subspan(offset + 1, length);
  // Code page 437 bytes, taken as the characters they are.
  text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void PutCountedText(std::span<std::uint8_t> record, std::size_t offset, std::size_t max,
                    std::string_view text) {
  const std::string_view kept = text.substr(0, max);
  // Compares the text, not the raw bytes, so whatever lies behind an unchanged text survives, and
  // so does a length byte above max.
  if (GetCountedText(record, offset, max) == kept) return;
  // The length has one byte, so max must not exceed 255.
  record[offset] = static_cast<std::uint8_t>(kept.size());
  // Runs over max, not over the text: "AB" with max 5 writes 'A', 'B', 0, 0, 0 and leaves no
  // remains of a longer text.
  for (std::size_t i = 0; i < max; ++i) {
    record[offset + 1 + i] = i < kept.size() ? static_cast<std::uint8_t>(kept[i]) : 0;
  }
}
