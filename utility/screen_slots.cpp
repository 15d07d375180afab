/*
 * Keeps copies of the screen in heap buffers, allocated on first use and reused by later saves
 * until they are freed. SlotOf and BufferOf check the slot number and turn it into an index, so
 * their callers need only a null test.
 */
#include "utility/screen_slots.h"

namespace {

// Points at the slot itself, empty or not, so that a caller can fill or reset it.
std::unique_ptr<ScreenCells>* SlotOf(ScreenSlots& slots, int n) {
  if (n < 1 || n > ScreenSlotCount) return nullptr;
  return &slots.Slot[static_cast<std::size_t>(n - 1)];
}

const ScreenCells* BufferOf(const ScreenSlots& slots, int n) {
  if (n < 1 || n > ScreenSlotCount) return nullptr;
  return slots.Slot[static_cast<std::size_t>(n - 1)].get();
}

}  // namespace

void ClearScreenSlots(ScreenSlots& slots) {
  for (auto& slot : slots.Slot) slot.reset();
}

void ReserveScreenSlot(ScreenSlots& slots, int n) {
  std::unique_ptr<ScreenCells>* slot = SlotOf(slots, n);
  if (slot != nullptr && !*slot) *slot = std::make_unique<ScreenCells>();
}

void SaveScreen(ScreenSlots& slots, const ScreenGrid& screen, int n) {
  ReserveScreenSlot(slots, n);
  std::unique_ptr<ScreenCells>* slot = SlotOf(slots, n);
  // Null only for a number out of range: ReserveScreenSlot has filled a valid slot or thrown.
  if (slot == nullptr) return;
  CopyFromScreen(screen, 0, **slot, ScreenCellCount);
}

void RestoreScreen(const ScreenSlots& slots, ScreenGrid& screen, int n) {
  const ScreenCells* buffer = BufferOf(slots, n);
  if (buffer == nullptr) return;
  CopyToScreen(screen, *buffer, 0, ScreenCellCount);
}

void FreeScreenSlot(ScreenSlots& slots, int n) {
  std::unique_ptr<ScreenCells>* slot = SlotOf(slots, n);
  if (slot != nullptr) slot->reset();
}

bool ScreenSlotReserved(const ScreenSlots& slots, int n) {
  return BufferOf(slots, n) != nullptr;
}
