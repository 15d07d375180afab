// Network address texts as arbitrary bytes. The first eight bytes are the
// defaults, the rest the text. Every field is always filled; a parsed
// address written as text reads back to itself, with any defaults; and
// parsing into the defaults themselves gives the same result.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/net_address.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  NetAddress defaults;
  std::uint16_t parts[4];
  std::memcpy(parts, data, sizeof parts);
  defaults = {parts[0], parts[1], parts[2], parts[3]};
  const std::string text = InputBytes(data + 8, size - 8);

  NetAddress result{1, 1, 1, 1};
  const bool valid = ParseNetAddress(text, defaults, result);
  NetAddress same = defaults;
  FuzzCheck(ParseNetAddress(text, same, same) == valid && same == result,
            "defaults and result may be one address");
  FuzzCheck(SameNetAddress(result, result), "an address equals itself");

  const std::string written = FormatNetAddress(result);
  NetAddress back{9, 9, 9, 9};
  const NetAddress other{7, 7, 7, 7};
  FuzzCheck(ParseNetAddress(written, other, back), "a written address is valid");
  FuzzCheck(back == result, "a written address reads back to itself");
  FuzzCheck(written.find_first_not_of("0123456789:/.") == std::string::npos,
            "the text form holds only digits and separators");
  return 0;
}
