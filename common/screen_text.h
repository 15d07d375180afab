#pragma once
// The screen-width text set of the configuration utility, used by its
// screen code, its control-file writer and its control-file reader. Every
// input and every result is cut at ScreenTextMax (80) characters; callers
// use widths of 0 to 80.
//
// The functions carry the names of the general set (common/text.h) with the
// prefix "Screen". They differ from the general set only where listed here;
// the others apply just the cut at 80. Operations without a Screen form
// here (words, trimming, numbers to text of other kinds) are the general
// ones applied to ScreenCut text, which gives the same results.
//
// CentreText and Toggle exist only in the utility and are declared here.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text.h"

// Longest text of the screen-width set.
constexpr std::size_t ScreenTextMax = 80;

// The first 80 characters of text.
CountedString ScreenCut(std::string_view text);

CountedString ScreenPadRight(std::string_view text, char ch, int width);
CountedString ScreenPadRightSpaces(std::string_view text, int width);
CountedString ScreenUpperCase(std::string_view text);
CountedString ScreenLowerCase(std::string_view text);
CountedString ScreenLongToText(std::int32_t value);

// Differs: a text longer than width is first cut to its first width
// characters, so the result always has exactly width characters.
CountedString ScreenPadLeft(std::string_view text, char ch, int width);
CountedString ScreenPadLeftSpaces(std::string_view text, int width);

// Differs: through the cutting ScreenPadLeft, a number with more digits
// than width keeps only its leftmost width characters.
CountedString ScreenZeroPadded(std::int32_t value, int width);

// Differs: major and minor are unsigned 8-bit values.
CountedString ScreenVersionText(std::uint8_t major, std::uint8_t minor);

// Differs: the text is not trimmed; leading spaces are skipped by the
// number syntax, trailing spaces make it invalid. 0 when invalid.
std::int32_t ScreenTextToLong(std::string_view text);

// text centred in a column of width (0 to 80) characters: width / 2 minus
// half the length (rounded up) spaces in front, the text, then spaces up to
// width. ABC in 10 columns gives three spaces, ABC, four spaces; an odd
// spare column goes behind the text. A text as long as the column comes
// out unchanged, a longer one is cut to its first width characters.
CountedString CentreText(std::string_view text, int width);

// Turns flag over and returns its new value.
bool Toggle(bool& flag);
