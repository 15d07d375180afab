/*
 * Bytes from a reader collect in a buffer, and the decoder judges the buffer after each byte: read
 * on, drop, or deliver a key. The terminal source only wraps the reader, so painting and the
 * dropping of bytes happen in the wait for a key's first byte, before the decoder sees anything.
 */
#include "utility/terminal_keys.h"

#include <memory>
#include <string>
#include <utility>

#include "common/run_error.h"
#include "utility/key_decoder.h"

namespace {

struct TerminalBytes {
  KeyByteReader Read;
  std::string Pending;
};

// Appends the next byte; false when none came in time or the input ended.
bool ReadMore(TerminalBytes& input, int timeoutMs, bool& ended) {
  const KeyByte b = input.Read(timeoutMs);
  if (b.Status == KeyByteStatus::Byte) {
    input.Pending.push_back(static_cast<char>(b.Value));
    return true;
  }
  if (b.Status == KeyByteStatus::Ended) ended = true;
  return false;
}

KeyStroke NextKeyStroke(TerminalBytes& input) {
  for (;;) {
    bool ended = false;
    if (input.Pending.empty() && !ReadMore(input, -1, ended)) {
      throw RunError(DosError::ReadPastEnd);
    }
    DecodedKey decoded = DecodeKey(input.Pending, false);
    while (decoded.Status == DecodeStatus::NeedMore) {
      // After a time-out or the end of input the decoder is told that no more comes: a lone Esc
      // first gives NeedMore, then is settled as a key.
      if (!ended && ReadMore(input, EscapeDelayMs, ended)) {
        decoded = DecodeKey(input.Pending, false);
      } else {
        decoded = DecodeKey(input.Pending, true);
      }
    }
    // Bytes beyond those used stay for the next key, which then starts without a read.
    input.Pending.erase(0, decoded.Used);
    if (decoded.Status == DecodeStatus::Key) return decoded.Key;
  }
}

}  // namespace

KeyStrokeSource TerminalKeySource(KeyByteReader read) {
  auto input = std::make_shared<TerminalBytes>(TerminalBytes{std::move(read), {}});
  // Copies of the source share one buffer, so none loses or repeats pending bytes.
  return [input]() { return NextKeyStroke(*input); };
}

KeyStrokeSource TerminalKeyboardSource(int fd, TerminalScreen& terminal,
                                       const ScreenGrid& screen) {
  return TerminalKeySource([fd, &terminal, &screen](int timeoutMs) {
    if (timeoutMs >= 0) return ReadKeyByte(fd, timeoutMs);
    for (;;) {
      terminal.Show(screen);
      const KeyByte key = ReadKeyByte(fd, timeoutMs);
      // Stopped and continued, or resized, meanwhile: shown again whole,
      // then the wait goes on.
      if (key.Status == KeyByteStatus::Repaint) continue;
      if (key.Status == KeyByteStatus::Byte && key.Value == RepaintKey) {
        terminal.Redraw();
        continue;
      }
      // A terminal too small shows no screen to type at.
      if (key.Status == KeyByteStatus::Byte && !terminal.ShowsGrid()) continue;
      return key;
    }
  });
}
