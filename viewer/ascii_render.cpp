/*
 * Draws bytes one by one in a fixed attribute, handling the form feed itself and passing the
 * others to the shared text drawing; the caller resumes with the same position after a stop.
 */
#include "viewer/ascii_render.h"

#include <cstdint>
#include <optional>

#include "viewer/text_controls.h"

namespace {
constexpr std::uint8_t PlainAttribute = 7;
}

DrawStop DrawAscii(VirtualPage& page, std::string_view bytes, std::size_t& position) {
  while (position < bytes.size()) {
    if (FinishedRowsToTake(page)) return DrawStop::RowsFinished;
    const auto byte = static_cast<std::uint8_t>(bytes[position++]);
    if (byte == FormFeedByte) {
      if (HasRowsToShow(page)) {
        // Steps back onto the form feed, so that the next call meets it again and clears the page
        // once its rows have been taken.
        --position;
        return DrawStop::BeforeClear;
      }
      ClearPage(page, PlainAttribute);
      continue;
    }
    const std::optional<DrawStop> stop =
        DrawTextByteOrStop(page, byte, PlainAttribute, bytes, position);
    if (stop) return *stop;
  }
  return DrawStop::End;
}
