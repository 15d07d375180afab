#pragma once
// Bytes that the output of a bulletin writer (or of the control-file
// writer) must hold, spelled out in their unit tests: escape and code
// sequences, runs, padded fields and the CR LF lines of a text.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

inline const std::string CrLf = "\r\n";

// ESC followed by rest ("[2J", say).
inline std::string Esc(std::string_view rest) {
  return "\x1b" + std::string(rest);
}

// The bytes of the given codes, in order.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text += static_cast<char>(v);
  return text;
}

// piece n times.
inline std::string Times(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

// text padded with blanks after (Left) or before (Right) it to width; a
// longer text as it is.
inline std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

inline std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The lines of a text that ends every line with CR LF, without their ends;
// a last line without one gets "<no line end>" behind it.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(CrLf, start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
