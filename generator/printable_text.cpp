#include "generator/printable_text.h"

std::string Printable(std::string_view text) {
  std::string shown;
  AppendPrintable(shown, text);
  return shown;
}

void AppendPrintable(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += text;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) < 32) out[i] = ' ';
  }
}
