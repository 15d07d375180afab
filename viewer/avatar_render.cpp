#include "viewer/avatar_render.h"

#include <optional>
#include <string>
#include <utility>

#include "viewer/text_controls.h"

namespace {

constexpr std::uint8_t CommandPrefix = 22;  // ^V
constexpr std::uint8_t RepeatPrefix = 25;   // ^Y

// The ^V codes.
constexpr std::uint8_t SetAttributeCode = 1;
constexpr std::uint8_t BlinkCode = 2;
constexpr std::uint8_t UpCode = 3;
constexpr std::uint8_t DownCode = 4;
constexpr std::uint8_t LeftCode = 5;
constexpr std::uint8_t RightCode = 6;
constexpr std::uint8_t ClearToEndOfLineCode = 7;
constexpr std::uint8_t PositionCode = 8;
// Level 0+ codes, passed over with their parameters.
constexpr std::uint8_t ScrollUpCode = 10;        // 5 parameter bytes
constexpr std::uint8_t ScrollDownCode = 11;      // 5
constexpr std::uint8_t ClearAreaCode = 12;       // 3
constexpr std::uint8_t InitialiseAreaCode = 13;  // 4
constexpr std::uint8_t RepeatPatternCode = 25;   // length, that many bytes, count

constexpr std::uint8_t BlinkBit = 0x80;

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Bytes of parameters after a ^V code, the code itself not counted; for the
// pattern repeat it depends on the byte after the code (1 until that is
// known).
std::size_t ParameterBytes(std::uint8_t code, std::string_view codeBytes) {
  switch (code) {
    case SetAttributeCode:
      return 1;
    case PositionCode:
      return 2;
    case ScrollUpCode:
    case ScrollDownCode:
      return 5;
    case ClearAreaCode:
      return 3;
    case InitialiseAreaCode:
      return 4;
    case RepeatPatternCode:
      if (codeBytes.size() < 3) return 1;
      return 2 + static_cast<std::size_t>(ByteAt(codeBytes, 2));
    default:
      return 0;
  }
}

// True when the bytes of a code begun with ^V or ^Y are all there.
bool CodeComplete(std::string_view code) {
  if (ByteAt(code, 0) == RepeatPrefix) return code.size() == 3;
  if (code.size() < 2) return false;
  return code.size() == 2 + ParameterBytes(ByteAt(code, 1), code);
}

// Carries out a ^V code whose parameter bytes start at `parameters`.
void PerformCommand(VirtualPage& page, AvatarState& state, std::uint8_t code,
                    std::string_view bytes, std::size_t parameters) {
  switch (code) {
    case SetAttributeCode:
      state.Attr = ByteAt(bytes, parameters);
      break;
    case BlinkCode:
      state.Attr = static_cast<std::uint8_t>(state.Attr | BlinkBit);
      break;
    case UpCode:
      MoveCursorBy(page, 0, -1);
      break;
    case DownCode:
      MoveCursorBy(page, 0, 1);
      break;
    case LeftCode:
      MoveCursorBy(page, -1, 0);
      break;
    case RightCode:
      MoveCursorBy(page, 1, 0);
      break;
    case ClearToEndOfLineCode:
      EraseInLine(page, EraseRange::ToEnd, state.Attr);
      break;
    case PositionCode:
      MoveCursorTo(page, ByteAt(bytes, parameters + 1), ByteAt(bytes, parameters));
      break;
    default:
      break;
  }
}

}  // namespace

DrawStop DrawAvatar(VirtualPage& page, AvatarState& state, std::string_view bytes,
                    std::size_t& position) {
  while (position < bytes.size()) {
    if (FinishedRowsToTake(page)) return DrawStop::RowsFinished;
    const std::uint8_t byte = ByteAt(bytes, position++);
    if (!state.Code.empty()) {
      state.Code += static_cast<char>(byte);
      if (!CodeComplete(state.Code)) continue;
      const std::string code = std::move(state.Code);
      state.Code.clear();
      if (ByteAt(code, 0) == RepeatPrefix) {
        const std::uint8_t character = ByteAt(code, 1);
        const int times = ByteAt(code, 2);
        for (int i = 0; i < times; ++i) PutChar(page, character, state.Attr);
      } else {
        PerformCommand(page, state, ByteAt(code, 1), code, 2);
      }
      continue;
    }
    if (byte == CommandPrefix || byte == RepeatPrefix) {
      state.Code.assign(1, static_cast<char>(byte));
      continue;
    }
    if (byte == FormFeedCode) {
      if (HasRowsToShow(page)) {
        --position;
        return DrawStop::BeforeClear;
      }
      state.Attr = AvatarClearAttribute;
      ClearPage(page, state.Attr);
      continue;
    }
    const std::optional<DrawStop> stop =
        DrawTextByteOrStop(page, byte, state.Attr, bytes, position);
    if (stop) return *stop;
  }
  return DrawStop::End;
}
