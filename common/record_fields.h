#pragma once
// Fields of the fixed-size records of other products (RemoteAccess,
// FrontDoor, InterMail): little-endian integers and counted texts at a byte
// offset of a record buffer. A counted text of at most n characters takes
// n+1 bytes: a length byte, then n bytes of which the first (length) are
// the text; the rest carries no meaning.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/net_address.h"

std::uint16_t GetUint16(std::span<const std::uint8_t> record, std::size_t offset);
std::int32_t GetInt32(std::span<const std::uint8_t> record, std::size_t offset);
void PutUint16(std::span<std::uint8_t> record, std::size_t offset, std::uint16_t value);
void PutInt32(std::span<std::uint8_t> record, std::size_t offset, std::int32_t value);

// Four unsigned 16-bit numbers: zone, net, node, point.
constexpr std::size_t NetAddressFieldSize = 8;
NetAddress GetNetAddress(std::span<const std::uint8_t> record, std::size_t offset);
void PutNetAddress(std::span<std::uint8_t> record, std::size_t offset, const NetAddress& value);

// The text of a counted-text field of at most `max` characters: as many
// bytes as the length byte says, never more than `max`.
std::string GetCountedText(std::span<const std::uint8_t> record, std::size_t offset,
                           std::size_t max);
// The same into `text`, whose room is used again: no new text per record.
void GetCountedTextInto(std::span<const std::uint8_t> record, std::size_t offset,
                        std::size_t max, std::string& text);

// Stores `text`, cut to `max`, in the field. When the field already holds
// that text its bytes are left exactly as they are; otherwise the length
// byte and the text are written and the rest of the field is zeroed.
void PutCountedText(std::span<std::uint8_t> record, std::size_t offset, std::size_t max,
                    std::string_view text);
