#pragma once
// 4D network addresses (zone:net/node.point) of mail systems: the value,
// its text form, the forgiving parser and the equality test.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/placed_text.h"

struct NetAddress {
  std::uint16_t Zone = 0;
  std::uint16_t Net = 0;
  std::uint16_t Node = 0;
  std::uint16_t Point = 0;  // 0 for the node itself

  friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// Zone ":" Net "/" Node, then "." Point only when Point is not 0, every
// number unsigned decimal: 2:250/10, 2:250/10.3. Callers that always want
// four parts append ".0" themselves.
std::string FormatNetAddress(const NetAddress& address);
// The same put at the end of text.
void PutNetAddress(PlacedText& text, const NetAddress& address);

// Fills result from text. The text is upper-cased and trimmed of spaces; an
// "@domain" suffix is dropped. Zone is the part in front of a ":", Net the
// part in front of a "/", Point the part behind a ".", Node the rest; a
// zone, net or node that the text leaves out comes from defaults, a point
// left out is 0. Each part follows the number syntax of common/text.h (so
// "+", "-" and "$" hexadecimal are accepted), spaces around it trimmed, and
// is stored as its low 16 bits. A zone, net or node that is not a valid
// number (an empty part in front of ":" or "/" included) is stored as 0 and
// makes the result false; an invalid point is stored as 0 without that.
// All four fields are always filled. defaults and result may be the same
// address, so that a partial text changes only the parts it gives.
bool ParseNetAddress(std::string_view text, const NetAddress& defaults, NetAddress& result);

// True when Zone, Net, Node and Point are all equal.
bool SameNetAddress(const NetAddress& a, const NetAddress& b);
