#pragma once
// The utility's screen saves: ten slots, numbered 1 to 10, each empty or
// holding a copy of the whole 80 x 25 screen. An open list or dialog is
// removed by copying back the screen that was under it. Slot numbers
// outside 1 to 10 are ignored by every operation.
//
// The utility uses slot 1 for its base screen (the title screen with the
// menu bar), slot 2 for the screen under an open drop-down, dialog or pick
// list, and slot 10 for the screen under the colour picker and the
// bulletin file-name box.

#include <array>
#include <memory>

#include "common/screen_grid.h"

constexpr int ScreenSlotCount = 10;

struct ScreenSlots {
  // Slot n is Slot[n - 1]; empty when it holds no buffer.
  std::array<std::unique_ptr<ScreenCells>, ScreenSlotCount> Slot;
};

// All ten slots empty.
void ClearScreenSlots(ScreenSlots& slots);

// Gives slot n its buffer when it has none. An exhausted heap throws
// std::bad_alloc (run-time error 203 at the top of the program).
void ReserveScreenSlot(ScreenSlots& slots, int n);

// Reserves slot n if needed and copies the whole screen into it.
void SaveScreen(ScreenSlots& slots, const ScreenGrid& screen, int n);

// Copies slot n back onto the screen; an empty slot does nothing. Only the
// cells: the cursor stays as it is.
void RestoreScreen(const ScreenSlots& slots, ScreenGrid& screen, int n);

// Releases slot n's buffer; the slot becomes empty.
void FreeScreenSlot(ScreenSlots& slots, int n);

// Whether slot n holds a buffer.
bool ScreenSlotReserved(const ScreenSlots& slots, int n);
