#include "viewer/avatar_render.h"

#include <optional>
#include <string>
#include <utility>

#include "common/display_codes.h"
#include "viewer/text_controls.h"

namespace {

constexpr std::uint8_t BlinkBit = 0x80;

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Bytes of parameters after a ^V code, the code itself not counted; for the
// pattern repeat it depends on the byte after the code (1 until that is
// known). The level 0+ codes (scrolls, areas, pattern repeats) are passed
// over with their parameters.
std::size_t ParameterBytes(std::uint8_t code, std::string_view codeBytes) {
  switch (code) {
    case AvatarSetAttribute:
      return 1;
    case AvatarCursorPosition:
      return 2;
    case AvatarScrollUp:
    case AvatarScrollDown:
      return 5;
    case AvatarClearArea:
      return 3;
    case AvatarInitialiseArea:
      return 4;
    case AvatarRepeatPattern:
      if (codeBytes.size() < 3) return 1;
      return 2 + static_cast<std::size_t>(ByteAt(codeBytes, 2));
    default:
      return 0;
  }
}

// True when the bytes of a code begun with ^V or ^Y are all there.
bool CodeComplete(std::string_view code) {
  if (ByteAt(code, 0) == AvatarRepeatByte) return code.size() == 3;
  if (code.size() < 2) return false;
  return code.size() == 2 + ParameterBytes(ByteAt(code, 1), code);
}

// Carries out a ^V code whose parameter bytes start at `parameters`.
void PerformCommand(VirtualPage& page, AvatarState& state, std::uint8_t code,
                    std::string_view bytes, std::size_t parameters) {
  switch (code) {
    case AvatarSetAttribute:
      state.Attr = ByteAt(bytes, parameters);
      break;
    case AvatarBlinkOn:
      state.Attr = static_cast<std::uint8_t>(state.Attr | BlinkBit);
      break;
    case AvatarCursorUp:
      MoveCursorBy(page, 0, -1);
      break;
    case AvatarCursorDown:
      MoveCursorBy(page, 0, 1);
      break;
    case AvatarCursorLeft:
      MoveCursorBy(page, -1, 0);
      break;
    case AvatarCursorRight:
      MoveCursorBy(page, 1, 0);
      break;
    case AvatarClearToEndOfLine:
      EraseInLine(page, EraseRange::ToEnd, state.Attr);
      break;
    case AvatarCursorPosition:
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
      if (ByteAt(code, 0) == AvatarRepeatByte) {
        const std::uint8_t character = ByteAt(code, 1);
        const int times = ByteAt(code, 2);
        for (int i = 0; i < times; ++i) PutChar(page, character, state.Attr);
      } else {
        PerformCommand(page, state, ByteAt(code, 1), code, 2);
      }
      continue;
    }
    if (byte == AvatarCommandByte || byte == AvatarRepeatByte) {
      state.Code.assign(1, static_cast<char>(byte));
      continue;
    }
    if (byte == FormFeedByte) {
      if (HasRowsToShow(page)) {
        --position;
        return DrawStop::BeforeClear;
      }
      state.Attr = AvatarClearedAttribute;
      ClearPage(page, state.Attr);
      continue;
    }
    const std::optional<DrawStop> stop =
        DrawTextByteOrStop(page, byte, state.Attr, bytes, position);
    if (stop) return *stop;
  }
  return DrawStop::End;
}
