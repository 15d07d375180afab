#pragma once
// For the editors' tests: a screen of dots whose copy is in slot 2 (as the
// menu bar leaves it before an action), and a keyboard that types scripted
// keys and keeps the screen as it was at every wait for a key.

#include <cstdint>
#include <string>
#include <vector>

#include "common/screen_grid.h"
#include "tests/support/screen_cells.h"
#include "utility/key_reader.h"
#include "tests/support/scripted_keys.h"
#include "utility/text_ui.h"

inline const KeyStroke Enter = Typed(KeyEnter);
inline const KeyStroke Esc = Typed(KeyEsc);
inline const KeyStroke Backspace = Typed(KeyBackspace);
inline const KeyStroke Up = Extended(KeyUp);
inline const KeyStroke Down = Extended(KeyDown);
inline const KeyStroke Left = Extended(KeyLeft);
inline const KeyStroke Right = Extended(KeyRight);

// keys followed by more.
inline std::vector<KeyStroke> Then(std::vector<KeyStroke> keys,
                                   const std::vector<KeyStroke>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// count times the key.
inline std::vector<KeyStroke> Times(int count, KeyStroke key) {
  return std::vector<KeyStroke>(static_cast<std::size_t>(count), key);
}

// The attribute of the dots the screen starts with.
constexpr std::uint8_t DotAttr = 0x02;

struct EditorScreen {
  explicit EditorScreen(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    for (int row = 1; row <= ScreenRows; ++row) {
      WriteAt(Ui.Screen, 1, row, DotAttr, std::string(ScreenColumns, '.'));
    }
    SaveScreen(Ui.Slots, Ui.Screen, 2);
    Start = Ui.Screen.Cells;
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  // Whether the screen holds exactly what it held at the start.
  bool ScreenAsAtStart() const { return Ui.Screen.Cells == Start; }

  TextUi Ui;
  ScreenCells Start{};
  std::vector<ScreenGrid> Seen;
};
