/*
 * Blanks control bytes for display; both forms share one loop, whose unsigned comparison keeps
 * bytes above 127 unchanged.
 */
#include "generator/printable_text.h"

std::string Printable(std::string_view text) {
  std::string shown;
  PlaceAtEnd(shown, [text](PlacedText& placed) { PutPrintable(placed, text); });
  return shown;
}

void PutPrintable(PlacedText& text, std::string_view shown) {
  if (shown.empty()) return;
  char* at = PlaceFor(text, shown.size());
  for (const char ch : shown) *at++ = static_cast<unsigned char>(ch) < 32 ? ' ' : ch;
}
