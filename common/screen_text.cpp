/*
 * Wraps the general text functions so that text arguments are cut to 80 characters and widths are
 * held to 0 to 80 before the work is done. Left and right padding are the base on which zero
 * padding, the version text and centring are built.
 */
#include "common/screen_text.h"

#include <algorithm>

namespace {

int ScreenWidth(int width) { return std::clamp(width, 0, static_cast<int>(ScreenTextMax)); }

}  // namespace

CountedString ScreenCut(std::string_view text) {
  return CountedString(text.substr(0, std::min(text.size(), ScreenTextMax)));
}

CountedString ScreenPadRight(std::string_view text, char ch, int width) {
  return PadRight(ScreenCut(text), ch, ScreenWidth(width));
}

CountedString ScreenPadRightSpaces(std::string_view text, int width) { return ScreenPadRight(text, ' ', width); }

CountedString ScreenUpperCase(std::string_view text) { return UpperCase(ScreenCut(text)); }

CountedString ScreenLowerCase(std::string_view text) { return LowerCase(ScreenCut(text)); }

CountedString ScreenLongToText(std::int32_t value) { return LongToText(value); }

CountedString ScreenPadLeft(std::string_view text, char ch, int width) {
  const int w = ScreenWidth(width);
  // Cutting to the width first means that the padding only ever has to add characters, never to
  // shorten.
  return PadLeft(ScreenCut(text).substr(0, static_cast<std::size_t>(w)), ch, w);
}

CountedString ScreenPadLeftSpaces(std::string_view text, int width) { return ScreenPadLeft(text, ' ', width); }

CountedString ScreenZeroPadded(std::int32_t value, int width) {
  const int w = ScreenWidth(width);
  if (value >= 0) return ScreenPadLeft(LongToText(value), '0', w);
  // Without this case the sign alone would be returned, one character too wide.
  if (w == 0) return {};
  // The sign takes one column and the digits share the rest: -5 in width 3 gives -05.
  return "-" + ScreenPadLeft(LongToText(value).substr(1), '0', w - 1);
}

CountedString ScreenVersionText(std::uint8_t major, std::uint8_t minor) {
  return "v" + ByteToText(major) + "." + ScreenZeroPadded(minor, 2);
}

std::int32_t ScreenTextToLong(std::string_view text) {
  std::int32_t value = 0;
  return ReadNumber(ScreenCut(text), value) ? value : 0;
}

CountedString CentreText(std::string_view text, int width) {
  const std::string t = ScreenCut(text);
  const int w = ScreenWidth(width);
  const int length = static_cast<int>(t.size());
  if (length >= w) return ScreenPadRightSpaces(t, w);
  // AB in 7 columns gets 3 - 1 = 2 spaces in front and 3 behind.
  const int before = std::max(0, w / 2 - (length + 1) / 2);
  return ScreenPadRightSpaces(ScreenPadLeftSpaces(t, before + length), w);
}

bool Toggle(bool& flag) {
  flag = !flag;
  return flag;
}
