#include "generator/printable_text.h"

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& ch : shown) {
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  }
  return shown;
}
