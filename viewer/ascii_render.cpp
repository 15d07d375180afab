#include "viewer/ascii_render.h"

#include <cstdint>

#include "viewer/text_controls.h"

namespace {
constexpr std::uint8_t PlainAttribute = 7;
}

DrawStop DrawAscii(VirtualPage& page, std::string_view bytes, std::size_t& position) {
  while (position < bytes.size()) {
    const auto byte = static_cast<std::uint8_t>(bytes[position++]);
    if (byte == FormFeedCode) {
      if (HasRowsToShow(page)) {
        --position;
        return DrawStop::BeforeClear;
      }
      ClearPage(page, PlainAttribute);
      continue;
    }
    switch (DrawTextByte(page, byte, PlainAttribute)) {
      case ByteOutcome::Drawn:
        break;
      case ByteOutcome::WaitForEnter:
        return DrawStop::WaitForEnter;
      case ByteOutcome::EndOfFile:
        position = bytes.size();
        return DrawStop::End;
    }
  }
  return DrawStop::End;
}
