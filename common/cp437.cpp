/*
 * Converts single characters and whole texts between code page 437 and UTF-8, with Unicode code
 * points in between. The same glyph tables serve both directions: a code indexes them directly,
 * while a character is searched for from the front. Nothing here raises an error for bad input:
 * the functions for one character return an empty optional, and Utf8ToCp437 puts a '?' in its
 * place.
 */
#include "common/cp437.h"

#include <array>

namespace {

// Codes 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr std::array<char32_t, 32> LowGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t HouseGlyph = 0x2302;  // code 127

constexpr std::array<char32_t, 128> HighGlyphs = {
    // 128
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 144
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 160
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 176
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 192
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 208
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 240
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Works in one direction. U+03B2 is stored as code 225, but that code converts back to the glyph
// in HighGlyphs, U+00DF.
struct Alias {
  char32_t Character;
  std::uint8_t Code;
};

// Characters that look like a code page 437 glyph and may be typed for it.
constexpr std::array<Alias, 6> Aliases = {{{0x03B2, 225},
                                           {0x03BC, 230},
                                           {0x2126, 234},
                                           {0x2205, 237},
                                           {0x03D5, 237},
                                           {0x2208, 238}}};

}  // namespace

// The two tables leave out the ASCII range, hence the offset: code 196 reads HighGlyphs[68], which
// is U+2500, the horizontal line.
char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return LowGlyphs[code];
  if (code < 127) return code;
  if (code == 127) return HouseGlyph;
  return HighGlyphs[code - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  // Control characters keep their codes, so CR and LF stay line ends and are not looked up as
  // glyphs.
  if (character < 128) return static_cast<std::uint8_t>(character);
  // Starts at 1 because the entry for code 0 is U+0000, which has already been returned above.
  for (int code = 1; code < 32; ++code) {
    if (LowGlyphs[code] == character) return static_cast<std::uint8_t>(code);
  }
  if (character == HouseGlyph) return std::uint8_t{127};
  for (int i = 0; i < 128; ++i) {
    if (HighGlyphs[i] == character) return static_cast<std::uint8_t>(128 + i);
  }
  // Searched last, so an exact glyph is preferred to a lookalike.
  for (const Alias& alias : Aliases) {
    if (alias.Character == character) return alias.Code;
  }
  return std::nullopt;
}

// The leading byte takes the top bits and each following byte six more: U+2500 becomes E2 94 80.
// The value is not checked, so the caller must pass a valid code point.
void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

void AppendCp437Glyph(std::string& out, std::uint8_t code) {
  // Code 0 becomes a space, since its table entry would put a zero byte into the text.
  AppendUtf8(out, code == 0 ? U' ' : Cp437ToUnicode(code));
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // A lower bound: each code gives at least one byte, and the frame glyphs give three.
  out.reserve(text.size());
  // The cast matters where char is signed, because bytes from 128 up would otherwise be negative.
  for (char c : text) AppendCp437Glyph(out, static_cast<std::uint8_t>(c));
  return out;
}

// Returns 0 for a byte that cannot start a sequence. Leads from 0xF5 up would lie beyond U+10FFFF.
int Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;  // a continuation byte, or an overlong lead
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Sets used on success alone, so a caller must choose its own step after a failure.
std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& used) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const int length = Utf8SequenceLength(lead);
  if (length == 0 || bytes.size() < static_cast<std::size_t>(length)) {
    return std::nullopt;
  }
  if (length == 1) {
    used = 1;
    return lead;
  }
  // Keeps the payload bits of the lead: the mask is 0x1F for two bytes, 0x0F for three and 0x07
  // for four.
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
  }
  // Indexed by sequence length, with the first two entries as fillers. It rejects overlong forms
  // that the lead byte does not give away, such as E0 80 80.
  constexpr std::array<char32_t, 5> Smallest = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Smallest[length] || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  used = static_cast<std::size_t>(length);
  return value;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t used = 0;
    const auto character = DecodeUtf8(text.substr(pos), used);
    if (!character) {
      // Moves on by a single byte, so the loop cannot stall and picks up again at the next valid
      // character. A cut-off E2 94 at the end gives two question marks.
      out += '?';
      ++pos;
      continue;
    }
    const auto code = UnicodeToCp437(*character);
    // A valid character without a code gives one '?' however many bytes it took.
    out += code ? static_cast<char>(*code) : '?';
    pos += used;
  }
  return out;
}
