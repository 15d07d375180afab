#pragma once
// The vertical list of the menu system: a framed box of up to 20 items,
// one of them highlighted, moved with Up and Down, chosen with Enter. It
// is the drop-down of every menu of the bar (utility/menu_bar.h) and,
// standing alone, the pick list (utility/pick_list.h).

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "utility/text_ui.h"

// How an item is drawn and reached. Other values draw nothing on their row.
enum class ItemKind : std::uint8_t {
  Selectable = 1,  // in the normal colours, reached with Up and Down
  Dimmed = 2,      // in the dim colour, skipped by Up and Down
  Separator = 3    // a horizontal line across the box, no text
};

constexpr int MenuListMaxItems = 20;
constexpr std::size_t MenuItemTextMax = 30;
constexpr std::size_t MenuHelpTextMax = 80;

// Item i (1 to Count) is Items[i - 1], Help[i - 1], Kinds[i - 1]. Item
// texts longer than 30 characters and help lines longer than 80 are used
// cut to that length.
struct MenuList {
  std::uint8_t X = 1;  // column of the box's left edge
  std::uint8_t Y = 2;  // row of the box's top edge
  std::uint8_t NormalFg = 15;
  std::uint8_t NormalBg = 0;
  std::uint8_t HighlightFg = 15;
  std::uint8_t HighlightBg = 1;
  std::uint8_t FrameFg = 1;  // the box and the separator lines
  std::uint8_t FrameBg = 0;
  std::uint8_t Count = 0;    // 1 to 20 items
  bool LeaveOnLeftRight = false;  // Left and Right end the list
  std::array<CountedString, MenuListMaxItems> Items{};
  std::array<CountedString, MenuListMaxItems> Help{};
  std::array<ItemKind, MenuListMaxItems> Kinds{
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable, ItemKind::Selectable,
      ItemKind::Selectable, ItemKind::Selectable};
};

// The defaults: box at column 1, row 2; items 15 on 0, highlight 15 on 1,
// frame 1 on 0; no items; Left and Right do nothing; every text empty and
// every item Selectable.
void InitMenuList(MenuList& list);

// In: Index is the item the cursor starts on (1 to Count; anything else
// starts on item 1, whatever its kind). Out: Key is KeyEnter, KeyEsc,
// KeyLeft or KeyRight; Index the chosen item after Enter, else 0; At the
// item the cursor stood on when the list ended (0 with Count 0).
struct ListChoice {
  std::uint8_t Key = 0;
  std::uint8_t Index = 0;
  std::uint8_t At = 0;
};

// Draws the list and runs it until Enter, Esc, or (with LeaveOnLeftRight)
// Left or Right. The box spans columns X to X + w + 3 and rows Y to
// Y + Count + 1, w being the longest item text; item i stands on row
// Y + i from column X + 2. The current item's help line is shown centred
// on row 24 and blanked (80 spaces in 7 on 0) after every key. Up and Down
// go round the Selectable items, the first and the last joined in a ring;
// from an item that is not Selectable, Down goes to the next Selectable
// item after it and Up to the one before it, round the list. An item left
// by the cursor is drawn again as it was first drawn (a Dimmed one in the
// dim colour). After Enter and Esc the list stays on the screen (after
// Enter with the chosen item highlighted); after Left and Right the screen
// of slot 2 is restored, which removes the list. Other keys do nothing.
//
// With no Selectable item Up and Down do nothing; with Count 0 the empty
// box is drawn, no item is highlighted and Enter chooses item 0. A Count
// above 20 counts as 20.
void RunMenuList(TextUi& ui, MenuList list, ListChoice& choice);
