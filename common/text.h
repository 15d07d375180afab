#pragma once
// Text and number helpers of both programs: filling and cutting to a column
// width, trimming, case mapping, blank-separated words, numbers to text and
// text to numbers, trailing backslashes. Pure functions without state.
//
// Texts are CountedString values: code page 437 bytes, at most TextMax
// (255) of them. Every input is taken as its first TextMax characters (as
// assigning it to a CountedString would) and every result longer than
// TextMax is cut to TextMax. The screen-width set of the configuration
// utility (80 characters) is in common/screen_text.h.
//
// Case mapping touches the letters a-z and A-Z only; every other byte,
// including the accented letters of code page 437, passes unchanged.
// A blank, for the word operations, is a space or a TAB.
//
// Number syntax of every text-to-number operation:
//   leading spaces (spaces only; a TAB is an ordinary character), an
//   optional "+" or "-", then decimal digits or "$" and hexadecimal digits
//   (0-9, A-F in either case), and nothing after the digits. A decimal
//   value outside -2147483648..2147483647 is invalid; a hexadecimal one may
//   use all 32 bits (at most eight significant digits) and is the bit
//   pattern of a signed 32-bit value. A "-" negates the result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/letter_case.h"

using CountedString = std::string;

// Longest text of the general set.
constexpr std::size_t TextMax = 255;

// --- Repetition, filling and trimming ---------------------------------------

// count copies of ch; above 255 gives 255 copies, below 1 the empty text.
CountedString RepeatChar(char ch, int count);

// text cut to its first width characters if longer, then filled on the
// right with ch up to width characters. A width below 0 counts as 0, above
// 255 as 255, so the result has exactly that many characters.
CountedString PadRight(std::string_view text, char ch, int width);

// (width - length) copies of ch, then text; a text of width characters or
// more is returned unchanged (never cut). A width above 255 counts as 255,
// so the text always stays at the right end of the result.
CountedString PadLeft(std::string_view text, char ch, int width);

// Left-aligned in a column: PadRight with a space.
CountedString PadRightSpaces(std::string_view text, int width);

// Right-aligned in a column: PadLeft with a space.
CountedString PadLeftSpaces(std::string_view text, int width);

// Exactly width characters: text cut to width or extended on the right
// with ch (the same result as PadRight).
CountedString FitToWidth(std::string_view text, char ch, int width);

// text without all leading / all trailing / leading and then trailing ch.
CountedString TrimLeadingChar(std::string_view text, char ch);
CountedString TrimTrailingChar(std::string_view text, char ch);
CountedString TrimChar(std::string_view text, char ch);

// --- Case --------------------------------------------------------------------

// UpperChar and LowerChar, the case of one byte: common/letter_case.h.

CountedString UpperCase(std::string_view text);
CountedString LowerCase(std::string_view text);

// --- Words (blank-separated) -------------------------------------------------

// True for a space or a TAB.
bool IsBlank(char ch);

// The number of words; 0 for an empty or all-blank text.
int WordCount(std::string_view text);

// The 1-based position of the first character of the n-th word counted
// from position from, or 0 when there are fewer than n words from there,
// when n is 0 or less, when text is empty or when from lies beyond the end.
// Counting starts as if the text began at from, so a non-blank character at
// from starts word 1 even inside a word. A from below 1 counts as 1.
int WordStart(std::string_view text, int n, int from);

// The stretch of text from the first character of word first to the last
// character of word first + count - 1, with the blanks between those words
// as they stand; up to the last word when the text has fewer; empty when
// word first does not exist.
CountedString ExtractWords(std::string_view text, int first, int count);

// --- Numbers to text ---------------------------------------------------------

// Decimal digits, a leading "-" for negative values, nothing else.
CountedString LongToText(std::int32_t value);
CountedString IntegerToText(std::int16_t value);
CountedString WordToText(std::uint16_t value);
CountedString ByteToText(std::uint8_t value);

// LongToText right-aligned (PadLeftSpaces) to width.
CountedString LongToTextRight(std::int32_t value, int width);

// LongToText with leading zeros up to width characters; longer numbers are
// not cut. A negative value keeps its "-" in front of the zeros ("-005"
// for -5 in 4), the sign counting in the width.
CountedString ZeroPadded(std::int32_t value, int width);

// LongToText with a "," between groups of three digits counted from the
// right; a "-" stays directly in front of the first group (-1,234).
CountedString GroupThousands(std::int32_t value);

// The texts of LongToText and GroupThousands held in place, for the rows
// of a bulletin, which are built without a text of their own per piece.
// There is room for any 32-bit number with its separators.
struct NumberText {
  std::array<char, 16> Bytes{};
  std::size_t Size = 0;
  std::string_view View() const { return {Bytes.data(), Size}; }
};
NumberText DecimalOf(std::int32_t value);
NumberText GroupedOf(std::int32_t value);

// "v", major, ".", minor with at least two digits: v0.29, v2.05.
CountedString VersionText(std::int16_t major, std::int16_t minor);

// --- Text to numbers ---------------------------------------------------------

// The number syntax above, applied to text as it stands (leading spaces
// skipped, trailing spaces make it invalid). True and value set when text
// is a valid number; false with value unchanged otherwise.
bool ReadNumber(std::string_view text, std::int32_t& value);

// text with spaces trimmed at both ends, read as a number; 0 when it is not
// a valid number.
std::int32_t TextToLong(std::string_view text);

// 0 for an empty text or one that is not a valid number; otherwise the
// number's low 16 bits as a signed 16-bit value. Not trimmed (ReadNumber).
std::int16_t TextToIntegerOrZero(std::string_view text);

// When text is not empty and is a valid number (ReadNumber), stores the
// number's low 16 bits in target and returns true; otherwise target keeps
// its value and the result is false.
bool ParseInteger(std::string_view text, std::int16_t& target);
bool ParseWord(std::string_view text, std::uint16_t& target);

// --- Paths and raw text ------------------------------------------------------

// path with a "\" appended, unless it is empty or already ends with a
// separator ("\" or "/", both separate on this host) or a drive ":".
CountedString AddTrailingBackslash(std::string_view path);

// The characters in front of the first NUL byte; the whole text when it
// holds none. For fixed-width fields of other products' files.
CountedString TextBeforeNul(std::string_view text);
