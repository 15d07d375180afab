/*
 * Draws a framed list and moves a highlight through it until a key ends it. RunMenuList measures
 * the items, draws the box and each item, then loops: show the help or notice, highlight the
 * current item, wait for a key, put the old item's own colours back and clear the help row. How
 * the list ended goes back through choice. Slot 2 must hold the screen without the list before a
 * Left or Right can end it.
 */
#include "utility/menu_list.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/screen_text.h"
#include "utility/help_row.h"
#include "utility/shadow_box.h"

namespace {

constexpr std::uint8_t HorizontalLine = 196;

// Measuring and drawing both use this cut text, so the box is never wider than 30 columns of text.
std::string_view ItemText(const MenuList& list, int i) {
  const std::string_view text = list.Items[static_cast<std::size_t>(i - 1)];
  return text.substr(0, std::min(text.size(), MenuItemTextMax));
}

ItemKind KindOf(const MenuList& list, int i) {
  return list.Kinds[static_cast<std::size_t>(i - 1)];
}

// What the list works with once it is open.
struct OpenList {
  // Refers to the list instead of copying it, so an OpenList must not outlive the list it was made
  // from.
  const MenuList& List;
  int Count = 0;
  int Width = 0;  // the longest item text
  std::uint8_t DimFg = 0;
};

int RowOf(const OpenList& open, int i) { return open.List.Y + i; }

// Padding to the full width lets the highlight cover the whole row, and lets a later redraw wipe
// it out completely.
void DrawPadded(ScreenGrid& screen, const OpenList& open, int i, int fg, int bg) {
  WriteAtColours(screen, open.List.X + 2, RowOf(open, i), fg, bg,
                 ScreenPadRightSpaces(ItemText(open.List, i), open.Width));
}

// Draws item i the way it looks while the cursor is elsewhere.
void DrawItem(ScreenGrid& screen, const OpenList& open, int i) {
  const MenuList& list = open.List;
  switch (KindOf(list, i)) {
    case ItemKind::Selectable:
      DrawPadded(screen, open, i, list.NormalFg, list.NormalBg);
      break;
    case ItemKind::Dimmed:
      DrawPadded(screen, open, i, open.DimFg, list.NormalBg);
      break;
    case ItemKind::Separator:
      // Starts one column left of the texts and runs two columns longer, so the line meets both
      // sides of the box.
      WriteAtColours(screen, list.X + 1, RowOf(open, i), list.FrameFg, list.FrameBg,
                     RunOfChar(HorizontalLine, open.Width + 2));
      break;
    default:
      // Nothing of its own: the box's interior, as the box drew it.
      WriteAtColours(screen, list.X + 2, RowOf(open, i), list.FrameFg, list.FrameBg,
                     std::string(static_cast<std::size_t>(open.Width), ' '));
      break;
  }
}

bool IsSelectable(const OpenList& open, int i) {
  return KindOf(open.List, i) == ItemKind::Selectable;
}

// The Selectable item after (step 1) or before (step -1) item i, round the
// list; i itself when there is no other.
int NextSelectable(const OpenList& open, int i, int step) {
  for (int n = 1; n <= open.Count; ++n) {
    // Adding Count before the second % keeps the result from going negative. Up from item 1 of 5
    // gives (0 - 1) % 5 = -1, then 4, then item 5. The last step, n equal to Count, comes back to
    // i itself.
    const int candidate = ((i - 1 + step * n) % open.Count + open.Count) % open.Count + 1;
    if (IsSelectable(open, candidate)) return candidate;
  }
  return i;
}

}  // namespace

void InitMenuList(MenuList& list) { list = MenuList{}; }

void RunMenuList(TextUi& ui, MenuList list, ListChoice& choice) {
  ScreenGrid& screen = ui.Screen;
  OpenList open{list};
  open.Count = std::min<int>(list.Count, MenuListMaxItems);
  for (int i = 1; i <= open.Count; ++i) {
    open.Width = std::max(open.Width, static_cast<int>(ItemText(list, i).size()));
  }
  open.DimFg = DimColour(list.NormalFg);

  // The width adds two edges and a blank on either side of the text: X 5 and width 7 end at column
  // 15.
  DrawShadowBox(screen, list.X, list.Y, list.X + open.Width + 3, list.Y + open.Count + 1,
                list.FrameFg, list.FrameBg);
  for (int i = 1; i <= open.Count; ++i) DrawItem(screen, open, i);

  // 0 means there is no item to stand on; the checks for current > 0 below keep it from being used
  // as an index.
  int current = 0;
  if (open.Count > 0) {
    current = (choice.Index >= 1 && choice.Index <= open.Count) ? choice.Index : 1;
  }
  for (;;) {
    if (!ui.Notice.empty()) {
      ShowOnHelpRow(screen, ui.Notice);
    } else if (current > 0) {
      const std::string_view help = list.Help[static_cast<std::size_t>(current - 1)];
      ShowOnHelpRow(screen, help.substr(0, std::min(help.size(), MenuHelpTextMax)));
    }
    if (current > 0) DrawPadded(screen, open, current, list.HighlightFg, list.HighlightBg);
    const std::uint8_t key = GetKey(ui.Keys);
    // Cleared only once a key has come, so the notice is seen for one wait and the help line
    // returns after it.
    ui.Notice.clear();
    const int before = current;
    bool done = false;
    if (key == KeyUp && current > 0) {
      current = NextSelectable(open, current, -1);
    } else if (key == KeyDown && current > 0) {
      current = NextSelectable(open, current, 1);
    } else if ((key == KeyLeft || key == KeyRight) && list.LeaveOnLeftRight) {
      choice = {key, 0};
      done = true;
    } else if (key == KeyEsc) {
      choice = {KeyEsc, 0};
      done = true;
    } else if (key == KeyEnter) {
      choice = {KeyEnter, static_cast<std::uint8_t>(current)};
      done = true;
    }
    // Enter skips this, so the chosen item stays highlighted.
    if (key != KeyEnter && before > 0) DrawItem(screen, open, before);
    ClearHelpRow(screen);
    if (done) {
      // Set last because the assignments to choice above reset At to 0.
      choice.At = static_cast<std::uint8_t>(before);
      break;
    }
  }
  if (choice.Key == KeyLeft || choice.Key == KeyRight) RestoreScreen(ui.Slots, screen, 2);
}
