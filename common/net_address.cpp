/*
 * Converts between four address numbers and text such as 2:250/10.3. The parser cuts off what
 * follows an "@", takes zone, net and point off the remaining text by their separators, and reads
 * what is left as the node. The parts gather in a local value that is stored at the end, while one
 * flag remembers a bad zone, net or node.
 */
#include "common/net_address.h"

#include "common/text.h"

namespace {

// Reads one part (spaces trimmed) into field as its low 16 bits; false,
// with the field 0, when the part is not a valid number.
bool ReadPart(std::string_view part, std::uint16_t& field) {
  std::int32_t value = 0;
  if (!ReadNumber(TrimChar(part, ' '), value)) {
    field = 0;
    return false;
  }
  // Keeps the low 16 bits: 70000 becomes 70000 - 65536 = 4464, and -1 becomes 65535.
  field = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
  return true;
}

}  // namespace

std::string FormatNetAddress(const NetAddress& address) {
  std::string text;
  PlaceAtEnd(text, [&address](PlacedText& placed) { PutNetAddress(placed, address); });
  return text;
}

void PutNetAddress(PlacedText& text, const NetAddress& address) {
  Put(text, DecimalOf(address.Zone).View());
  Put(text, ':');
  Put(text, DecimalOf(address.Net).View());
  Put(text, '/');
  Put(text, DecimalOf(address.Node).View());
  if (address.Point != 0) {
    Put(text, '.');
    Put(text, DecimalOf(address.Point).View());
  }
}

bool ParseNetAddress(std::string_view text, const NetAddress& defaults, NetAddress& result) {
  const NetAddress fallback = defaults;  // result may be defaults itself
  NetAddress parsed;
  bool valid = true;

  const std::string upper = TrimChar(UpperCase(text), ' ');
  std::string_view rest = upper;
  if (const auto at = rest.find('@'); at != std::string_view::npos) rest = rest.substr(0, at);

  if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
    valid = ReadPart(rest.substr(0, colon), parsed.Zone) && valid;
    rest = rest.substr(colon + 1);
  } else {
    parsed.Zone = fallback.Zone;
  }

  if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
    // ReadPart stands in front of && so that it runs even after a bad zone; the other way round,
    // the net would be skipped and stay 0.
    valid = ReadPart(rest.substr(0, slash), parsed.Net) && valid;
    rest = rest.substr(slash + 1);
  } else {
    parsed.Net = fallback.Net;
  }

  if (const auto dot = rest.find('.'); dot != std::string_view::npos) {
    ReadPart(rest.substr(dot + 1), parsed.Point);  // a bad point is only 0
    rest = rest.substr(0, dot);
  } else {
    parsed.Point = 0;
  }

  const std::string node = TrimChar(rest, ' ');
  // A blank rest, as in "3:" or ".5", means that the node was left out, so it must not reach
  // ReadPart and count as a bad number.
  if (node.empty()) {
    parsed.Node = fallback.Node;
  } else {
    valid = ReadPart(node, parsed.Node) && valid;
  }

  result = parsed;
  return valid;
}

bool SameNetAddress(const NetAddress& a, const NetAddress& b) {
  return a.Zone == b.Zone && a.Net == b.Net && a.Node == b.Node && a.Point == b.Point;
}
