#include "utility/key_decoder.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/letter_case.h"

namespace {

constexpr std::uint8_t Esc = 0x1B;

// The scan codes of one key alone and with Shift, Ctrl or Alt held; 0
// where the PC keyboard gives that combination no code of its own.
struct ScanCodes {
  std::uint8_t Plain = 0;
  std::uint8_t Shift = 0;
  std::uint8_t Ctrl = 0;
  std::uint8_t Alt = 0;
};

constexpr ScanCodes UpKey{72, 72, 141, 152};
constexpr ScanCodes DownKey{80, 80, 145, 160};
constexpr ScanCodes RightKey{77, 77, 116, 157};
constexpr ScanCodes LeftKey{75, 75, 115, 155};
constexpr ScanCodes HomeKey{71, 71, 119, 151};
constexpr ScanCodes EndKey{79, 79, 117, 159};
constexpr ScanCodes PgUpKey{73, 73, 132, 153};
constexpr ScanCodes PgDnKey{81, 81, 118, 161};
constexpr ScanCodes InsKey{82, 82, 146, 162};
constexpr ScanCodes DelKey{83, 83, 147, 163};
constexpr ScanCodes CentreKey{76, 76, 143, 0};
constexpr ScanCodes ShiftTabKey{15, 15, 148, 165};
constexpr ScanCodes F11Key{133, 135, 137, 139};
constexpr ScanCodes F12Key{134, 136, 138, 140};

// F1 to F10: 59-68, with Shift 84-93, with Ctrl 94-103, with Alt 104-113.
constexpr ScanCodes FunctionKey(int n) {
  const auto k = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(59 + k), static_cast<std::uint8_t>(84 + k),
          static_cast<std::uint8_t>(94 + k), static_cast<std::uint8_t>(104 + k)};
}

// Which of the four forms a terminal's modifier parameter (1 + Shift 1,
// Alt 2, Ctrl 4, Meta 8) stands for; the PC's own order of precedence is
// Alt, then Ctrl, then Shift.
enum class Held { Plain, Shift, Ctrl, Alt };

std::optional<Held> HeldOf(int modifier) {
  if (modifier < 1 || modifier > 16) return std::nullopt;
  const int bits = modifier - 1;
  if ((bits & (2 | 8)) != 0) return Held::Alt;
  if ((bits & 4) != 0) return Held::Ctrl;
  if ((bits & 1) != 0) return Held::Shift;
  return Held::Plain;
}

DecodedKey Swallow(std::size_t used) {
  return {DecodeStatus::Swallowed, used, {}};
}

DecodedKey NeedMore() { return {DecodeStatus::NeedMore, 0, {}}; }

DecodedKey Character(std::uint8_t ch, std::size_t used) {
  return {DecodeStatus::Key, used, {ch, 0}};
}

DecodedKey ExtendedKey(std::uint8_t scan, std::size_t used) {
  if (scan == 0) return Swallow(used);
  return {DecodeStatus::Key, used, {0, scan}};
}

DecodedKey KeyForm(const ScanCodes& key, Held held, std::size_t used) {
  switch (held) {
    case Held::Plain: return ExtendedKey(key.Plain, used);
    case Held::Shift: return ExtendedKey(key.Shift, used);
    case Held::Ctrl: return ExtendedKey(key.Ctrl, used);
    case Held::Alt: return ExtendedKey(key.Alt, used);
  }
  return Swallow(used);
}

// The scan code of Alt with this character, 0 for none.
std::uint8_t AltScanOf(std::uint8_t ch) {
  static constexpr std::string_view Row1 = "qwertyuiop";  // 16-25
  static constexpr std::string_view Row2 = "asdfghjkl";   // 30-38
  static constexpr std::string_view Row3 = "zxcvbnm";     // 44-50
  ch = static_cast<std::uint8_t>(LowerChar(static_cast<char>(ch)));
  if (const auto at = Row1.find(static_cast<char>(ch)); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(16 + at);
  }
  if (const auto at = Row2.find(static_cast<char>(ch)); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(30 + at);
  }
  if (const auto at = Row3.find(static_cast<char>(ch)); at != std::string_view::npos) {
    return static_cast<std::uint8_t>(44 + at);
  }
  if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + (ch - '1'));
  if (ch == '0') return 129;
  if (ch == '-') return 130;
  if (ch == '=') return 131;
  return 0;
}

std::optional<ScanCodes> LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return UpKey;
    case 'B': return DownKey;
    case 'C': return RightKey;
    case 'D': return LeftKey;
    case 'H': return HomeKey;
    case 'F': return EndKey;
    case 'E':
    case 'G': return CentreKey;
    case 'Z': return ShiftTabKey;
    case 'P': return FunctionKey(1);
    case 'Q': return FunctionKey(2);
    case 'R': return FunctionKey(3);
    case 'S': return FunctionKey(4);
    default: return std::nullopt;
  }
}

// The keys of the "Esc [ n ~" form.
std::optional<ScanCodes> NumberedKey(int n) {
  switch (n) {
    case 1:
    case 7: return HomeKey;
    case 2: return InsKey;
    case 3: return DelKey;
    case 4:
    case 8: return EndKey;
    case 5: return PgUpKey;
    case 6: return PgDnKey;
    case 23: return F11Key;
    case 24: return F12Key;
    default: break;
  }
  if (n >= 11 && n <= 15) return FunctionKey(n - 10);
  if (n >= 17 && n <= 21) return FunctionKey(n - 11);
  return std::nullopt;
}

// The characters of the keypad in its application mode ("Esc O p" is 0).
std::optional<std::uint8_t> KeypadCharacter(std::uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint8_t>('0' + (final - 'p'));
  switch (final) {
    case 'M': return std::uint8_t{13};
    case 'X': return std::uint8_t{'='};
    case 'j': return std::uint8_t{'*'};
    case 'k': return std::uint8_t{'+'};
    case 'l': return std::uint8_t{','};
    case 'm': return std::uint8_t{'-'};
    case 'n': return std::uint8_t{'.'};
    case 'o': return std::uint8_t{'/'};
    default: return std::nullopt;
  }
}

// Parameters "n;m;..." as numbers; an empty one is -1. Nothing when they
// hold anything but digits and ";".
std::optional<std::vector<int>> ParametersOf(std::string_view text) {
  std::vector<int> values;
  int value = -1;
  for (const char c : text) {
    if (c == ';') {
      values.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else {
      return std::nullopt;
    }
  }
  values.push_back(value);
  return values;
}

// A sequence that reaches this length without its final byte is no key.
constexpr std::size_t LongestSequence = 32;

bool IsParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The sequence that starts with "Esc [" or "Esc O" at the start of bytes;
// alt when an extra Esc came in front of it.
DecodedKey DecodeSequence(std::string_view bytes, bool final, bool alt) {
  const bool csi = static_cast<std::uint8_t>(bytes[1]) == '[';
  // The Linux console's F1 to F5: "Esc [ [ A" to "Esc [ [ E".
  if (csi && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return final ? Swallow(bytes.size()) : NeedMore();
    const auto f = static_cast<std::uint8_t>(bytes[3]);
    if (f >= 'A' && f <= 'E') {
      return KeyForm(FunctionKey(f - 'A' + 1), alt ? Held::Alt : Held::Plain, 4);
    }
    return Swallow(IsFinalByte(f) ? 4 : 3);
  }
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(static_cast<std::uint8_t>(bytes[i]))) ++i;
  const std::size_t paramEnd = i;
  while (i < bytes.size() && IsIntermediateByte(static_cast<std::uint8_t>(bytes[i]))) ++i;
  // Never more than the longest sequence goes: the bytes after it start the
  // next key, whether they came in the same read or a later one.
  if (i >= LongestSequence) return Swallow(LongestSequence);
  if (i >= bytes.size()) {
    if (!final) return NeedMore();
    // "Esc O" alone is Alt+O; anything else unfinished is no key.
    if (!csi && bytes.size() == 2 && !alt) return ExtendedKey(AltScanOf('O'), 2);
    return Swallow(bytes.size());
  }
  const auto last = static_cast<std::uint8_t>(bytes[i]);
  if (!IsFinalByte(last)) {
    // Broken off by a byte that cannot belong to it, which starts the next
    // key. "Esc O" followed by such a byte was Alt+O.
    if (!csi && i == 2 && !alt) return ExtendedKey(AltScanOf('O'), 2);
    return Swallow(i);
  }
  const std::size_t used = i + 1;
  if (paramEnd != i) return Swallow(used);  // intermediate bytes: no key
  const std::optional<std::vector<int>> params =
      ParametersOf(bytes.substr(2, paramEnd - 2));
  if (!params) return Swallow(used);
  const std::vector<int>& p = *params;

  int modifier = 1;
  std::optional<ScanCodes> key;
  if (csi && last == '~') {
    key = NumberedKey(p[0]);
    if (p.size() >= 2) modifier = p[1];
    if (p.size() > 2) return Swallow(used);
  } else if (const std::optional<ScanCodes> letter = LetterKey(last)) {
    // "Esc [ 1 ; m A" or the older "Esc O m A".
    if (csi) {
      if (p.size() > 2 || (p[0] != -1 && p[0] != 1)) return Swallow(used);
      if (p.size() == 2) modifier = p[1];
    } else {
      if (p.size() > 1) return Swallow(used);
      if (p[0] != -1) modifier = p[0];
    }
    key = letter;
  } else if (!csi && p.size() == 1 && p[0] == -1) {
    if (const std::optional<std::uint8_t> ch = KeypadCharacter(last)) {
      if (alt) return Swallow(used);
      return Character(*ch, used);
    }
  }
  if (!key) return Swallow(used);
  if (modifier == -1) modifier = 1;
  std::optional<Held> held = HeldOf(modifier);
  if (!held) return Swallow(used);
  if (alt) held = Held::Alt;
  return KeyForm(*key, *held, used);
}

DecodedKey DecodeUtf8Character(std::string_view bytes, bool final) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const int length = Utf8SequenceLength(lead);
  if (length <= 1) return Swallow(1);
  const auto needed = static_cast<std::size_t>(length);
  for (std::size_t i = 1; i < needed && i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80 || b > 0xBF) return Swallow(i);  // broken off: next key at i
  }
  if (bytes.size() < needed) return final ? Swallow(bytes.size()) : NeedMore();
  std::size_t used = 0;
  const std::optional<char32_t> character = DecodeUtf8(bytes.substr(0, needed), used);
  if (!character) return Swallow(needed);
  const std::optional<std::uint8_t> code = UnicodeToCp437(*character);
  if (!code || *code < 32) return Swallow(needed);
  return Character(*code, needed);
}

DecodedKey DecodeEscape(std::string_view bytes, bool final) {
  if (bytes.size() == 1) return final ? Character(Esc, 1) : NeedMore();
  const auto next = static_cast<std::uint8_t>(bytes[1]);
  if (next == '[' || next == 'O') return DecodeSequence(bytes, final, false);
  if (next == Esc) {
    // Esc Esc: Alt with a key sequence, or a lone Esc before another key.
    if (bytes.size() == 2) return final ? Character(Esc, 1) : NeedMore();
    const auto third = static_cast<std::uint8_t>(bytes[2]);
    if (third != '[' && third != 'O') return Character(Esc, 1);
    DecodedKey inner = DecodeSequence(bytes.substr(1), final, true);
    if (inner.Status != DecodeStatus::NeedMore) ++inner.Used;
    return inner;
  }
  if (next < 0x80) {
    // Alt with a key.
    return ExtendedKey(AltScanOf(next), 2);
  }
  DecodedKey inner = DecodeUtf8Character(bytes.substr(1), final);
  if (inner.Status == DecodeStatus::NeedMore) return inner;
  return Swallow(inner.Used + 1);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool final) {
  if (bytes.empty()) return NeedMore();
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == Esc) return DecodeEscape(bytes, final);
  if (first == 0x7F) return Character(8, 1);
  if (first == 0) return ExtendedKey(3, 1);
  if (first < 0x80) return Character(first, 1);
  return DecodeUtf8Character(bytes, final);
}
