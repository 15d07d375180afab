#pragma once
// What the utility's screens work on: the screen grid, its save slots, the
// keyboard and a message waiting for the help row. The program owns one for
// its whole run and hands it to every screen by reference.

#include <string>

#include "common/screen_grid.h"
#include "utility/key_reader.h"
#include "utility/screen_slots.h"

struct TextUi {
  ScreenGrid Screen;
  ScreenSlots Slots;
  Keyboard Keys;
  // What the next menu list shows on the help row (utility/help_row.h) in
  // place of its item's help line, until the next key: a screen that has
  // ended leaves its word on what it did here ("Saved"). Empty: nothing.
  std::string Notice;
};
