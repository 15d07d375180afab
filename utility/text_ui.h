#pragma once
// What the utility's screens work on: the screen grid, its save slots and
// the keyboard. The program owns one for its whole run and hands it to
// every screen by reference.

#include "common/screen_grid.h"
#include "utility/key_reader.h"
#include "utility/screen_slots.h"

struct TextUi {
  ScreenGrid Screen;
  ScreenSlots Slots;
  Keyboard Keys;
};
