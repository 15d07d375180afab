/*
 * Folds case by byte ranges alone, independent of the locale, with conversion and comparison both
 * built on UpperChar.
 */
#include "common/letter_case.h"

char UpperChar(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

char LowerChar(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string UpperLetters(std::string text) {
  for (char& ch : text) ch = UpperChar(ch);
  return text;
}

bool SameLettersFolded(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}
