/*
 * Builds keystrokes from characters and key codes and plays a list of them back, one for each call
 * of the source.
 */
#include "tests/support/scripted_keys.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "common/run_error.h"

KeyStroke Typed(std::uint8_t ch) { return {ch, 0}; }

KeyStroke Extended(std::uint8_t code) {
  // Code 134 gives scan code 128, where the general rule below would give 6.
  if (code >= 134 && code <= 142) return {0, static_cast<std::uint8_t>(code - 6)};
  return {0, static_cast<std::uint8_t>(code - 128)};
}

std::vector<KeyStroke> TypedText(std::string_view text) {
  std::vector<KeyStroke> keys;
  keys.reserve(text.size());
  for (const char c : text) keys.push_back(Typed(static_cast<std::uint8_t>(c)));
  return keys;
}

KeyStrokeSource ScriptedKeys(std::vector<KeyStroke> keys) {
  struct Script {
    std::vector<KeyStroke> Keys;
    std::size_t Next = 0;
  };
  // Copies of the returned source share this script and its position, so a key taken through one
  // is gone for all.
  auto script = std::make_shared<Script>(Script{std::move(keys), 0});
  return [script]() -> KeyStroke {
    if (script->Next >= script->Keys.size()) throw RunError(DosError::ReadPastEnd);
    return script->Keys[script->Next++];
  };
}

Keyboard ScriptedKeyboard(std::vector<KeyStroke> keys) {
  Keyboard keyboard;
  keyboard.Next = ScriptedKeys(std::move(keys));
  return keyboard;
}
