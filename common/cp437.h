#pragma once
// Code page 437, the character set of the PC text screen, and its Unicode
// counterparts. Texts inside the programs are code page 437 bytes; they turn
// into UTF-8 only where they reach a terminal, and characters typed on a
// UTF-8 terminal turn back into code page 437 bytes.
//
// Every one of the 256 codes has a glyph of its own: the codes below 32 are
// the PC's graphic symbols (1 is a smiling face, 10 a bullet in a circle)
// and 127 is a small house, as the PC screen shows them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode character that code page 437 shows for a byte. Code 0 is
// U+0000 (the PC shows it as a blank); all 256 results differ.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 byte of a Unicode character, when code page 437 has it.
// Besides the glyphs of Cp437ToUnicode, the ASCII control characters U+0001
// to U+001F and U+007F give their own byte, and a few look-alike characters
// (Greek small beta for 225, Greek small mu for 230, the ohm sign for 234,
// the empty-set sign and the phi symbol for 237, the element-of sign for 238)
// give the byte of the glyph they resemble.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

// Appends the UTF-8 bytes of a Unicode character (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t character);

// Appends the UTF-8 form of the glyph of a code page 437 byte; NUL, which
// the PC shows as a blank, is a space.
void AppendCp437Glyph(std::string& out, std::uint8_t code);

// The UTF-8 form of a code page 437 text for showing on a terminal: every
// byte becomes its glyph, NUL a space. No byte of the text can reach the
// terminal as a control character.
std::string Cp437ToUtf8(std::string_view text);

// The number of bytes of the UTF-8 sequence that starts with this byte: 1
// to 4, or 0 when the byte cannot start a sequence.
int Utf8SequenceLength(std::uint8_t lead);

// Decodes one UTF-8 character from the start of the bytes. Nothing when the
// bytes do not start with a complete, well-formed sequence (overlong forms,
// surrogates and values above U+10FFFF are not well-formed). On success
// `used` is the number of bytes taken.
std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& used);

// A UTF-8 text as code page 437 bytes: each character that code page 437
// has becomes its byte, any other character and any malformed byte a "?".
std::string Utf8ToCp437(std::string_view text);
