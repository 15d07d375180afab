#include "common/placed_text.h"

void MakeRoom(PlacedText& text, std::size_t bytes) {
  // The string's own growth doubles its storage when it has to move it.
  text.Room.resize(text.Used + bytes + PlacedTextStep);
}
