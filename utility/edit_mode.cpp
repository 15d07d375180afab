/*
 * Answers from its arguments alone and keeps no state: the mode number selects a rule, and the
 * small predicates above it sort character codes by fixed ranges that do not depend on the locale.
 */
#include "utility/edit_mode.h"

namespace {

bool IsLetter(std::uint8_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool IsDigit(std::uint8_t ch) { return ch >= '0' && ch <= '9'; }
// Code 127 belongs here and not to the printable range, so no code is in both.
bool IsHigh(std::uint8_t ch) { return ch >= 127; }
bool IsSign(std::uint8_t ch) { return ch == '+' || ch == '-'; }
bool IsPrintable(std::uint8_t ch) { return ch >= 32 && ch <= 126; }

bool HoldsDot(std::string_view text) {
  return text.find('.') != std::string_view::npos;
}

}  // namespace

bool EditModeAccepts(EditMode mode, std::uint8_t ch, int pos,
                     std::string_view text) {
  switch (mode) {
    case 1:
    case 2:
    case 3:
      return IsPrintable(ch) || IsHigh(ch);
    case 4:
      return ch == ' ' || IsLetter(ch) || IsHigh(ch);
    case 5:
    case 6:
      // Only the position is checked, not the text: "+" at position 1 is accepted even in front of
      // "300".
      return IsDigit(ch) || (IsSign(ch) && pos == 1);
    case 7:
      return IsDigit(ch) || (IsSign(ch) && pos == 1) || (ch == '.' && !HoldsDot(text));
    case 8:
      return IsDigit(ch);
    case 9:
      return IsLetter(ch) || IsHigh(ch) || IsDigit(ch) ||
             (ch == '.' && !HoldsDot(text));
    default:
      return false;
  }
}

bool EditModeUpperCases(EditMode mode) { return mode == 2 || mode == 3 || mode == 9; }

bool EditModeInsertOnly(EditMode mode) { return mode == 3; }

bool EditModeRightAligned(EditMode mode) { return mode >= 5 && mode <= 9; }
