// Terminal input as arbitrary bytes through the key decoder, as the key
// reader uses it: every decoded key or swallowed sequence takes at least
// one byte and no more than there are; with the input at its end nothing is
// left waiting; and the same bytes decode the same way when they arrive one
// at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "utility/key_decoder.h"

namespace {

// Every keystroke of the bytes, decoded as the reader does once no further
// byte comes.
std::vector<DecodedKey> AllAtOnce(std::string_view bytes) {
  std::vector<DecodedKey> keys;
  while (!bytes.empty()) {
    const DecodedKey key = DecodeKey(bytes, true);
    FuzzCheck(key.Status != DecodeStatus::NeedMore, "nothing waits at the end of the input");
    FuzzCheck(key.Used >= 1 && key.Used <= bytes.size(), "a key takes some of the bytes");
    keys.push_back(key);
    bytes.remove_prefix(key.Used);
  }
  return keys;
}

bool SameKeys(const std::vector<DecodedKey>& a, const std::vector<DecodedKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Status != b[i].Status || a[i].Used != b[i].Used) return false;
    if (a[i].Status == DecodeStatus::Key && !(a[i].Key == b[i].Key)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = InputBytes(data, size);
  const std::vector<DecodedKey> keys = AllAtOnce(bytes);

  // The bytes arriving one by one: the decoder is asked after every byte
  // and waits while it needs more, but only until the input ends.
  std::vector<DecodedKey> trickled;
  std::string pending;
  for (std::size_t next = 0; next <= bytes.size();) {
    const bool final = next == bytes.size();
    if (pending.empty()) {
      if (final) break;
      pending += bytes[next++];
      continue;
    }
    const DecodedKey key = DecodeKey(pending, final);
    if (key.Status == DecodeStatus::NeedMore) {
      FuzzCheck(!final, "nothing waits at the end of the input");
      FuzzCheck(key.Used == 0, "a key still waiting takes no bytes");
      pending += bytes[next++];
      continue;
    }
    FuzzCheck(key.Used >= 1 && key.Used <= pending.size(), "a key takes some of the bytes");
    trickled.push_back(key);
    pending.erase(0, key.Used);
  }
  FuzzCheck(SameKeys(keys, trickled), "bytes decode alike however they arrive");
  return 0;
}
