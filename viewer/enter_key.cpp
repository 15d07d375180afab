/*
 * Reads key bytes one at a time with no time limit, dropping each one until a CR, an LF or the end
 * of the input.
 */
#include "viewer/enter_key.h"

#include "common/host/keys.h"

namespace {
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
constexpr int NoTimeLimit = -1;
}  // namespace

void WaitForEnterKey(int fd) {
  const RawKeyboard raw(fd);
  for (;;) {
    const KeyByte key = ReadKeyByte(fd, NoTimeLimit);
    if (key.Status == KeyByteStatus::Ended) return;
    if (key.Status == KeyByteStatus::Byte && (key.Value == CarriageReturn || key.Value == LineFeed)) return;
  }
}
