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

// One complete control sequence, ESC "[" parameters intermediates final.
struct ControlSequence {
  std::vector<int> Numbers;
  bool Private = false;
  bool Intermediate = false;
  std::uint8_t Final = 0;
};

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

void EndNumber(AnsiSequence& sequence) {
  if (sequence.Numbers.size() < NumbersKept) sequence.Numbers.push_back(sequence.Number);
  sequence.Number = 0;
  sequence.InNumber = false;
}

void BeginSequence(AnsiState& state) {
  state.Stage = AnsiStage::Sequence;
  state.Sequence.Numbers.clear();
  state.Sequence.Number = 0;
  state.Sequence.InNumber = false;
  state.Sequence.Any = false;
  state.Sequence.Private = false;
  state.Sequence.Intermediate = false;
}

// What a byte read inside a sequence or after an ESC does.
enum class Taken {
  Used,      // the byte belongs to the sequence
  Complete,  // it ended the sequence: Complete holds it
  Again,     // it cannot belong to the sequence, which is dropped: the byte is taken as it comes
};

// A byte after ESC "[": parameters (digits, ";" and the private bytes),
// intermediates, then the final byte.
Taken TakeSequenceByte(AnsiState& state, std::uint8_t byte, ControlSequence& complete) {
  AnsiSequence& sequence = state.Sequence;
  if (IsParameterByte(byte) && !sequence.Intermediate) {
    sequence.Any = true;
    if (byte >= '0' && byte <= '9') {
      sequence.Number = std::min(sequence.Number * 10 + (byte - '0'), LargestNumber);
      sequence.InNumber = true;
    } else if (byte == ';') {
      EndNumber(sequence);
    } else {
      sequence.Private = true;
    }
    return Taken::Used;
  }
  if (IsIntermediateByte(byte)) {
    sequence.Intermediate = true;
    return Taken::Used;
  }
  state.Stage = AnsiStage::Text;
  if (!IsFinalByte(byte)) return Taken::Again;
  if (sequence.InNumber || (sequence.Any && !sequence.Private)) EndNumber(sequence);
  complete.Numbers = sequence.Numbers;
  complete.Private = sequence.Private;
  complete.Intermediate = sequence.Intermediate;
  complete.Final = byte;
  return Taken::Complete;
}

// A byte after an ESC not followed by "[": ESC 7 and ESC 8 save and restore
// the cursor, any other escape sequence (intermediates, then one final byte)
// is passed over. An ESC, with its intermediates, before a byte that cannot
// follow it is dropped, and that byte taken as it comes.
Taken TakeEscapeByte(VirtualPage& page, AnsiState& state, std::uint8_t byte) {
  const bool first = state.Stage == AnsiStage::Escape;
  if (first && byte == '[') {
    BeginSequence(state);
    return Taken::Used;
  }
  if (IsIntermediateByte(byte)) {
    state.Stage = AnsiStage::EscapeTail;
    return Taken::Used;
  }
  state.Stage = AnsiStage::Text;
  if (byte < 0x30 || byte > 0x7E) return Taken::Again;
  if (first && byte == '7') SaveCursor(page);
  if (first && byte == '8') RestoreCursor(page);
  return Taken::Used;
}

}  // namespace

std::uint8_t AnsiAttribute(const AnsiColours& state) {
  int fg = state.Foreground & 7;
  int bg = state.Background & 7;
  if (state.Reverse) std::swap(fg, bg);
  if (state.Bright) fg += 8;
  if (state.Blink) bg += 8;
  return static_cast<std::uint8_t>(fg + 16 * bg);
}

void ApplySgr(AnsiColours& state, const int* numbers, std::size_t count) {
  if (count == 0) {
    state = AnsiColours{};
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
      state = AnsiColours{};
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
      state.Foreground = AnsiColours{}.Foreground;
    } else if (n >= 40 && n <= 47) {
      state.Background = static_cast<std::uint8_t>(PcColourOfAnsi(n - 40));
    } else if (n == 49) {
      state.Background = AnsiColours{}.Background;
    }
  }
}

DrawStop DrawAnsi(VirtualPage& page, AnsiState& state, std::string_view bytes,
                  std::size_t& position) {
  if (state.Stage == AnsiStage::ClearPending) {
    state.Stage = AnsiStage::Text;
    EraseInPage(page, EraseRange::All, AnsiAttribute(state));
  }
  while (position < bytes.size()) {
    if (FinishedRowsToTake(page)) return DrawStop::RowsFinished;
    const auto byte = static_cast<std::uint8_t>(bytes[position++]);
    if (state.Stage == AnsiStage::Sequence) {
      ControlSequence sequence;
      const Taken taken = TakeSequenceByte(state, byte, sequence);
      if (taken == Taken::Used) continue;
      if (taken == Taken::Complete) {
        if (ClearsThePage(sequence) && HasRowsToShow(page)) {
          // The page is shown before it is cleared.
          state.Stage = AnsiStage::ClearPending;
          return DrawStop::BeforeClear;
        }
        Perform(page, state, sequence);
        continue;
      }
    } else if (state.Stage == AnsiStage::Escape || state.Stage == AnsiStage::EscapeTail) {
      if (TakeEscapeByte(page, state, byte) == Taken::Used) continue;
    }
    // A byte of text, or one that broke a sequence off.
    if (byte == EscapeByte) {
      state.Stage = AnsiStage::Escape;
      continue;
    }
    if (byte == FormFeedByte) {
      if (HasRowsToShow(page)) {
        --position;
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
