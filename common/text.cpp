/*
 * Builds the text and number helpers in layers, without shared state. Text inputs are cut to
 * TextMax first, here or in the helper they are handed on to, so lengths and positions fit an int.
 * The word functions work with 1-based positions from WordStart, where 0 means no such word.
 * Reading numbers goes through ReadNumber, which alone knows the syntax; its callers differ in
 * trimming, in the width they keep and in how they report failure. 32-bit numbers are written by
 * DecimalOf, on which grouping and padding build.
 */
#include "common/text.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// The first max characters of text.
std::string_view Cut(std::string_view text, std::size_t max = TextMax) {
  // The result is a view into the caller's bytes, not a copy, so it must not outlive them.
  return text.substr(0, std::min(text.size(), max));
}

// A result of the general set: at most TextMax characters.
CountedString Result(std::string_view text) { return CountedString(Cut(text)); }

// A width clamped to 0..TextMax.
std::size_t ColumnWidth(int width) {
  // Tested before the cast: as a size_t, -1 would be a huge number and come out as 255 instead of
  // 0.
  if (width < 0) return 0;
  return std::min(static_cast<std::size_t>(width), TextMax);
}

// The value of a hexadecimal digit, or -1.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// Keeps the low 16 bits and reads them as signed: 70000 gives 4464, 40000 gives -25536, and -5
// stays -5.
std::int16_t Low16Signed(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

std::uint16_t Low16(std::int32_t value) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

CountedString RepeatChar(char ch, int count) {
  if (count < 1) return {};
  return CountedString(std::min(static_cast<std::size_t>(count), TextMax), ch);
}

CountedString PadRight(std::string_view text, char ch, int width) {
  const std::size_t w = ColumnWidth(width);
  CountedString result(Cut(text, w));
  // The cut left at most w characters, so this difference cannot wrap below zero.
  result.append(w - result.size(), ch);
  return result;
}

CountedString PadLeft(std::string_view text, char ch, int width) {
  const std::string_view t = Cut(text);
  const std::size_t w = ColumnWidth(width);
  // Leaves a long text whole, 12345 in width 3 staying 12345, and keeps w - t.size() below from
  // wrapping.
  if (t.size() >= w) return CountedString(t);
  CountedString result(w - t.size(), ch);
  result.append(t);
  return result;
}

CountedString PadRightSpaces(std::string_view text, int width) { return PadRight(text, ' ', width); }

CountedString PadLeftSpaces(std::string_view text, int width) { return PadLeft(text, ' ', width); }

CountedString FitToWidth(std::string_view text, char ch, int width) { return PadRight(text, ch, width); }

CountedString TrimLeadingChar(std::string_view text, char ch) {
  std::string_view t = Cut(text);
  const std::size_t first = t.find_first_not_of(ch);
  return first == std::string_view::npos ? CountedString() : CountedString(t.substr(first));
}

CountedString TrimTrailingChar(std::string_view text, char ch) {
  std::string_view t = Cut(text);
  const std::size_t last = t.find_last_not_of(ch);
  return last == std::string_view::npos ? CountedString() : CountedString(t.substr(0, last + 1));
}

CountedString TrimChar(std::string_view text, char ch) {
  return TrimTrailingChar(TrimLeadingChar(text, ch), ch);
}

CountedString UpperCase(std::string_view text) {
  CountedString result = Result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperChar);
  return result;
}

CountedString LowerCase(std::string_view text) {
  CountedString result = Result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerChar);
  return result;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

int WordCount(std::string_view text) {
  int count = 0;
  // Starting as if after a blank lets a word at the very first character count.
  bool inBlank = true;
  for (char ch : Cut(text)) {
    if (IsBlank(ch)) {
      inBlank = true;
    } else if (inBlank) {
      ++count;
      inBlank = false;
    }
  }
  return count;
}

// Stops on the character that raises count to n, so position is then the start of that word. For
// "ab cd" with n 2 and from 1, a raises count to 1, the blank sets inBlank, and c at position 4
// raises it to 2.
int WordStart(std::string_view text, int n, int from) {
  const std::string_view t = Cut(text);
  const int length = static_cast<int>(t.size());
  if (t.empty() || n <= 0 || from > length) return 0;
  int position = std::max(from, 1) - 1;
  int count = 0;
  bool inBlank = true;
  while (count < n && position < length) {
    ++position;
    const char ch = t[static_cast<std::size_t>(position - 1)];
    if (inBlank) {
      if (!IsBlank(ch)) {
        ++count;
        inBlank = false;
      }
    } else if (IsBlank(ch)) {
      inBlank = true;
    }
  }
  return count == n ? position : 0;
}

CountedString ExtractWords(std::string_view text, int first, int count) {
  const std::string_view t = Cut(text);
  if (t.empty() || count < 1) return {};
  const int start = WordStart(t, first, 1);
  if (start == 0) return {};
  // Counted from start, the first wanted word is word 1, so word count + 1 is the first one not
  // wanted. For "a bb  cc d" with first 2 and count 2, start is 3 and end is 10; the loop below
  // steps back over the blank to 9, which leaves "bb  cc".
  int end = WordStart(t, count + 1, start);
  if (end == 0) end = static_cast<int>(t.size()) + 1;
  while (end > start && IsBlank(t[static_cast<std::size_t>(end - 2)])) --end;
  return CountedString(t.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start)));
}

CountedString LongToText(std::int32_t value) { return CountedString(DecimalOf(value).View()); }

CountedString IntegerToText(std::int16_t value) { return std::to_string(value); }

CountedString WordToText(std::uint16_t value) { return std::to_string(value); }

CountedString ByteToText(std::uint8_t value) { return std::to_string(static_cast<unsigned>(value)); }

CountedString LongToTextRight(std::int32_t value, int width) { return PadLeftSpaces(LongToText(value), width); }

CountedString ZeroPadded(std::int32_t value, int width) {
  if (value >= 0) return PadLeft(LongToText(value), '0', width);
  // The sign is taken off the text, not the number, because -2147483648 has no positive
  // counterpart in 32 bits.
  const std::string digits = LongToText(value).substr(1);
  return Result("-" + PadLeft(digits, '0', width - 1));
}

CountedString GroupThousands(std::int32_t value) { return CountedString(GroupedOf(value).View()); }

NumberText DecimalOf(std::int32_t value) {
  NumberText text;
  const std::to_chars_result end =
      std::to_chars(text.Bytes.data(), text.Bytes.data() + text.Bytes.size(), value);
  // No NUL is written, so Size alone bounds the text. The longest value, -2147483648, takes 11 of
  // the 16 bytes, so the conversion cannot run out of room.
  text.Size = static_cast<std::size_t>(end.ptr - text.Bytes.data());
  return text;
}

NumberText GroupedOf(std::int32_t value) {
  const NumberText plain = DecimalOf(value);
  const std::string_view all = plain.View();
  const bool negative = value < 0;
  // The sign must stay out of the count of digits, or -123 would become -,123.
  const std::string_view digits = all.substr(negative ? 1 : 0);
  NumberText text;
  if (negative) text.Bytes[text.Size++] = '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when the digits still to come, this one included, form whole groups of
    // three: in 1234567 before the 2 (six left) and the 5 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) text.Bytes[text.Size++] = ',';
    text.Bytes[text.Size++] = digits[i];
  }
  return text;
}

CountedString VersionText(std::int16_t major, std::int16_t minor) {
  return "v" + IntegerToText(major) + "." + ZeroPadded(minor, 2);
}

bool ReadNumber(std::string_view text, std::int32_t& value) {
  const std::string_view t = Cut(text);
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < t.size() && t[i] == '$') {
    hex = true;
    ++i;
  }
  // Catches a text that is empty or holds only spaces, a sign or a "$".
  if (i >= t.size()) return false;

  std::uint64_t magnitude = 0;
  for (; i < t.size(); ++i) {
    const int digit = hex ? HexDigit(t[i]) : ((t[i] >= '0' && t[i] <= '9') ? t[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16u : 10u) + static_cast<std::uint64_t>(digit);
    // Beyond these no further digit can bring the value back into range.
    if (hex && magnitude > 0xFFFFFFFFu) return false;
    // 2147483648 passes here because it is valid after a "-"; without one, the check after the
    // loop refuses it.
    if (!hex && magnitude > 2147483648u) return false;
  }
  if (!hex && !negative && magnitude > 2147483647u) return false;

  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Unsigned arithmetic wraps, so 2147483648 negates to the same bits, which read as -2147483648.
  // It also makes -$FFFFFFFF equal 1.
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return true;
}

std::int32_t TextToLong(std::string_view text) {
  std::int32_t value = 0;
  return ReadNumber(TrimChar(text, ' '), value) ? value : 0;
}

std::int16_t TextToIntegerOrZero(std::string_view text) {
  std::int32_t value = 0;
  if (text.empty() || !ReadNumber(text, value)) return 0;
  return Low16Signed(value);
}

bool ParseInteger(std::string_view text, std::int16_t& target) {
  std::int32_t value = 0;
  if (text.empty() || !ReadNumber(text, value)) return false;
  target = Low16Signed(value);
  return true;
}

bool ParseWord(std::string_view text, std::uint16_t& target) {
  std::int32_t value = 0;
  if (text.empty() || !ReadNumber(text, value)) return false;
  // True means the syntax was valid, not that the number fitted: "65536" stores 0 and "-1" stores
  // 65535.
  target = Low16(value);
  return true;
}

CountedString AddTrailingBackslash(std::string_view path) {
  const std::string_view p = Cut(path);
  if (p.empty()) return {};
  const char last = p.back();
  if (last == '\\' || last == '/' || last == ':') return CountedString(p);
  return Result(std::string(p) + '\\');
}

CountedString TextBeforeNul(std::string_view text) {
  const std::string_view t = Cut(text);
  // Without a NUL, find returns npos, the largest size, and min turns that into the whole length.
  return CountedString(t.substr(0, std::min(t.find('\0'), t.size())));
}
