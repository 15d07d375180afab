#include "viewer/ansi_render.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "viewer/pc_colours.h"
#include "viewer/text_controls.h"

namespace {

// A number in a sequence never grows beyond this; the page bounds are far
// smaller anyway.
constexpr int LargestNumber = 1000000;
// Numbers kept of one sequence; further ones are passed over.
constexpr std::size_t NumbersKept = 64;

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// One control sequence, ESC "[" parameters intermediates final.
struct ControlSequence {
  std::vector<int> Numbers;
  bool Private = false;       // a parameter byte other than digits and ";"
  bool Intermediate = false;  // bytes 20 to 2F hex before the final byte
  std::uint8_t Final = 0;
};

enum class Scan { Complete, BrokenOff, CutShort };

// Reads the sequence after ESC "[" from position on. BrokenOff leaves
// position at the byte that cannot belong to a sequence; CutShort leaves it
// at the end of the bytes.
Scan ScanSequence(std::string_view bytes, std::size_t& position, ControlSequence& sequence) {
  int number = 0;
  bool inNumber = false;
  bool any = false;
  auto endNumber = [&] {
    if (sequence.Numbers.size() < NumbersKept) sequence.Numbers.push_back(number);
    number = 0;
    inNumber = false;
  };
  while (position < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[position]);
    if (IsParameterByte(byte) && !sequence.Intermediate) {
      ++position;
      any = true;
      if (byte >= '0' && byte <= '9') {
        number = std::min(number * 10 + (byte - '0'), LargestNumber);
        inNumber = true;
      } else if (byte == ';') {
        endNumber();
      } else {
        sequence.Private = true;
      }
      continue;
    }
    if (IsIntermediateByte(byte)) {
      ++position;
      sequence.Intermediate = true;
      continue;
    }
    if (IsFinalByte(byte)) {
      ++position;
      if (inNumber || (any && !sequence.Private)) endNumber();
      sequence.Final = byte;
      return Scan::Complete;
    }
    return Scan::BrokenOff;
  }
  return Scan::CutShort;
}

// The nth number, with 0 and a missing one taken as fallback.
int NumberOr(const ControlSequence& sequence, std::size_t n, int fallback) {
  if (n >= sequence.Numbers.size() || sequence.Numbers[n] == 0) return fallback;
  return sequence.Numbers[n];
}

EraseRange EraseRangeOf(int number) {
  if (number == 1) return EraseRange::ToStart;
  if (number == 2) return EraseRange::All;
  return EraseRange::ToEnd;
}

bool ClearsThePage(const ControlSequence& sequence) {
  return !sequence.Private && !sequence.Intermediate && sequence.Final == 'J' &&
         !sequence.Numbers.empty() && sequence.Numbers[0] == 2;
}

void Perform(VirtualPage& page, AnsiState& state, const ControlSequence& sequence) {
  if (sequence.Private || sequence.Intermediate) return;
  const int count = NumberOr(sequence, 0, 1);
  switch (sequence.Final) {
    case 'A':
      MoveCursorBy(page, 0, -count);
      break;
    case 'B':
      MoveCursorBy(page, 0, count);
      break;
    case 'C':
      MoveCursorBy(page, count, 0);
      break;
    case 'D':
      MoveCursorBy(page, -count, 0);
      break;
    case 'H':
    case 'f':
      MoveCursorTo(page, NumberOr(sequence, 1, 1), NumberOr(sequence, 0, 1));
      break;
    case 'J': {
      const int which = sequence.Numbers.empty() ? 0 : sequence.Numbers[0];
      if (which <= 2) EraseInPage(page, EraseRangeOf(which), AnsiAttribute(state));
      break;
    }
    case 'K': {
      const int which = sequence.Numbers.empty() ? 0 : sequence.Numbers[0];
      if (which <= 2) EraseInLine(page, EraseRangeOf(which), AnsiAttribute(state));
      break;
    }
    case 'm':
      ApplySgr(state, sequence.Numbers.data(), sequence.Numbers.size());
      break;
    case 's':
      SaveCursor(page);
      break;
    case 'u':
      RestoreCursor(page);
      break;
    default:
      break;
  }
}

// After an ESC that is not followed by "[": ESC 7 and ESC 8 save and
// restore the cursor, any other escape sequence (intermediates, then one
// final byte) is passed over. An ESC before a byte that cannot follow it is
// dropped alone.
void SkipEscape(VirtualPage& page, std::string_view bytes, std::size_t& position) {
  std::size_t at = position;
  while (at < bytes.size() && IsIntermediateByte(static_cast<std::uint8_t>(bytes[at]))) ++at;
  if (at >= bytes.size()) {
    position = at;
    return;
  }
  const auto byte = static_cast<std::uint8_t>(bytes[at]);
  if (byte < 0x30 || byte > 0x7E) {
    position = at;
    return;
  }
  if (at == position && byte == '7') SaveCursor(page);
  if (at == position && byte == '8') RestoreCursor(page);
  position = at + 1;
}

}  // namespace

std::uint8_t AnsiAttribute(const AnsiState& state) {
  int fg = state.Foreground & 7;
  int bg = state.Background & 7;
  if (state.Reverse) std::swap(fg, bg);
  if (state.Bright) fg += 8;
  if (state.Blink) bg += 8;
  return static_cast<std::uint8_t>(fg + 16 * bg);
}

void ApplySgr(AnsiState& state, const int* numbers, std::size_t count) {
  if (count == 0) {
    state = AnsiState{};
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int n = numbers[i];
    if (n == 38 || n == 48) {
      // A colour beyond the sixteen: 5;index or 2;red;green;blue, passed
      // over whole so that its numbers are not taken for attributes.
      if (i + 1 < count && numbers[i + 1] == 5) {
        i += 2;
      } else if (i + 1 < count && numbers[i + 1] == 2) {
        i += 4;
      } else {
        ++i;
      }
      continue;
    }
    if (n == 0) {
      state = AnsiState{};
    } else if (n == 1) {
      state.Bright = true;
    } else if (n == 5) {
      state.Blink = true;
    } else if (n == 7) {
      state.Reverse = true;
    } else if (n == 22) {
      state.Bright = false;
    } else if (n == 25) {
      state.Blink = false;
    } else if (n == 27) {
      state.Reverse = false;
    } else if (n >= 30 && n <= 37) {
      state.Foreground = static_cast<std::uint8_t>(PcColourOfAnsi(n - 30));
    } else if (n == 39) {
      state.Foreground = AnsiState{}.Foreground;
    } else if (n >= 40 && n <= 47) {
      state.Background = static_cast<std::uint8_t>(PcColourOfAnsi(n - 40));
    } else if (n == 49) {
      state.Background = AnsiState{}.Background;
    }
  }
}

DrawStop DrawAnsi(VirtualPage& page, AnsiState& state, std::string_view bytes,
                  std::size_t& position) {
  while (position < bytes.size()) {
    const std::size_t start = position;
    const auto byte = static_cast<std::uint8_t>(bytes[position++]);
    if (byte == EscapeCode) {
      if (position < bytes.size() && bytes[position] == '[') {
        ++position;
        ControlSequence sequence;
        if (ScanSequence(bytes, position, sequence) == Scan::Complete) {
          if (ClearsThePage(sequence) && HasRowsToShow(page)) {
            position = start;
            return DrawStop::BeforeClear;
          }
          Perform(page, state, sequence);
        }
      } else {
        SkipEscape(page, bytes, position);
      }
      continue;
    }
    if (byte == FormFeedCode) {
      if (HasRowsToShow(page)) {
        position = start;
        return DrawStop::BeforeClear;
      }
      ClearPage(page, AnsiAttribute(state));
      continue;
    }
    const std::optional<DrawStop> stop =
        DrawTextByteOrStop(page, byte, AnsiAttribute(state), bytes, position);
    if (stop) return *stop;
  }
  return DrawStop::End;
}
