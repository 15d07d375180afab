#include "utility/colour_editors.h"

#include <string>

#include "common/control_writer.h"
#include "common/screen_text.h"
#include "common/settings_schema.h"
#include "utility/key_reader.h"
#include "utility/pick_list.h"
#include "utility/shadow_box.h"

namespace {

constexpr std::uint8_t ColoursMenuNumber = 3;

// The picker shows the colours 1 to 15; black is not offered.
constexpr int FirstColour = 1;
constexpr int LastColour = 15;
// As wide as the longest name, LightMagenta, so the highlight bar has one length for all colours.
// Drawn from x + 6, it ends at x + 17, inside the box edge at x + 19.
constexpr int NameWidth = 12;
constexpr std::uint8_t FullBlock = 219;

// Where the shared colours' picker opens.
constexpr int MainPickerX = 30;
constexpr int MainPickerY = 3;

// Where the group lists open, and the picker of a group's field.
constexpr std::uint8_t GroupListX = 15;
constexpr std::uint8_t GroupListY = 4;
constexpr int CallerPickerX = 34;
constexpr int GroupPickerX = 35;
constexpr int GroupPickerY = 4;

// Writes the whole padded width in white, so a call with bg 0 fully wipes the bar that a call with
// bg 1 left.
void DrawColourName(TextUi& ui, int x, int y, int colour, int bg) {
  WriteAtColours(ui.Screen, x + 6, y + colour, 15, bg,
                 ScreenPadRightSpaces(ColourName(colour), NameWidth));
}

// The list of a group's fields (the schema's rows of its menu); Enter opens
// the picker for the field and then the list again on it.
void EditColourGroup(TextUi& ui, Settings& settings, SettingMenu group, int pickerX) {
  MenuList list = PickList(GroupListX, GroupListY, {});
  for (int item = 1; item <= MenuRowCount(group); ++item) {
    const SettingRow& row = *MenuRow(group, item);
    list.Items[list.Count] = std::string(row.Label);
    list.Help[list.Count] = std::string(row.Help);
    ++list.Count;
  }
  RunPickList(ui, list, 1, [&](std::uint8_t item) {
    if (const SettingRow* row = MenuRow(group, item)) {
      PickColour(ui, row->Colour(settings), pickerX, GroupPickerY);
    }
    return true;
  });
}

}  // namespace

void PickColour(TextUi& ui, ColourNumber& colour, int x, int y) {
  // Enter and Esc both leave by the break to the restore at the end, so slot 10 must not be saved
  // over in between.
  SaveScreen(ui.Slots, ui.Screen, 10);
  DrawShadowBox(ui.Screen, x, y, x + 19, y + 16, 1, 0);
  for (int c = FirstColour; c <= LastColour; ++c) {
    WriteAtColours(ui.Screen, x + 2, y + c, c, 0, RunOfChar(FullBlock, 2));
    DrawColourName(ui, x, y, c, 0);
  }
  // Only the cursor is brought into range, not the setting: a value of 20 starts on 1 and is still
  // 20 after Esc.
  int current = (colour >= FirstColour && colour <= LastColour) ? colour : FirstColour;
  for (;;) {
    DrawColourName(ui, x, y, current, 1);
    const std::uint8_t key = GetKey(ui.Keys);
    if (key == KeyEnter) {
      colour = static_cast<ColourNumber>(current);
      break;
    }
    if (key == KeyEsc) break;  // the colour keeps its value
    // Must come before the move, while current still names the highlighted row; otherwise the old
    // bar would stay on screen.
    DrawColourName(ui, x, y, current, 0);
    if (key == KeyUp) current = current == FirstColour ? LastColour : current - 1;
    if (key == KeyDown) current = current == LastColour ? FirstColour : current + 1;
  }
  RestoreScreen(ui.Slots, ui.Screen, 10);
}

void EditCallerColours(TextUi& ui, Settings& settings) {
  EditColourGroup(ui, settings, SettingMenu::CallerColours, CallerPickerX);
}

void EditMailColours(TextUi& ui, Settings& settings) {
  EditColourGroup(ui, settings, SettingMenu::MailColours, GroupPickerX);
}

void EditFaxColours(TextUi& ui, Settings& settings) {
  EditColourGroup(ui, settings, SettingMenu::FaxColours, GroupPickerX);
}

std::uint8_t DoColoursMenu(std::uint8_t item, TextUi& ui, Settings& settings) {
  // The shared colours first, then the lists of the three bulletins'.
  const int shared = MenuRowCount(SettingMenu::Colours);
  if (const SettingRow* row = MenuRow(SettingMenu::Colours, item)) {
    PickColour(ui, row->Colour(settings), MainPickerX, MainPickerY);
  } else if (item == shared + 1) {
    EditCallerColours(ui, settings);
  } else if (item == shared + 2) {
    EditMailColours(ui, settings);
  } else if (item == shared + 3) {
    EditFaxColours(ui, settings);
  }
  return ColoursMenuNumber;
}
