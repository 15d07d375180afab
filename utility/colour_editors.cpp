/*
 * Opens a colour picker on one colour setting at a time, either straight from the menu or through
 * a list of a group's fields. A menu item from 1 to 4 hands a reference to a shared colour to the
 * picker; 5 to 7 run a list built from one of the constant tables, whose callback looks up the
 * chosen field's setting and passes it to the same picker. The picker writes through that
 * reference only on Enter, so the settings object is the one result of all the editing here.
 */
#include "utility/colour_editors.h"

#include <array>
#include <span>
#include <string_view>

#include "common/control_writer.h"
#include "common/screen_text.h"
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

// One line of a group list, tying the text shown to the setting that Enter edits.
struct ColourField {
  std::string_view Text;
  ColourSetting Which;
  std::string_view Help;  // the control-file key, with a note where needed
};

// The order here is the order on screen: list item n edits entry n - 1, so the text and the
// setting must stay together in one entry.
constexpr std::array<ColourField, 7> CallerFields = {{
    {"Node Number", ColourSetting::CallerNode, "Caller.Node  (Only used on multi-node systems)"},
    {"User Name", ColourSetting::CallerName, "Caller.Name"},
    {"User Location", ColourSetting::CallerLocation, "Caller.Location"},
    {"Times Called", ColourSetting::CallerTimesCalled, "Caller.TimesCalled"},
    {"Baud Rate", ColourSetting::CallerBaudRate, "Caller.BaudRate"},
    {"Log On Time", ColourSetting::CallerLogOn, "Caller.LogOn"},
    {"Log Off Time", ColourSetting::CallerLogOff, "Caller.LogOff"},
}};

constexpr std::array<ColourField, 5> MailFields = {{
    {"Time of Call", ColourSetting::MailTimeCalled, "Mail.TimeCalled"},
    {"System Name", ColourSetting::MailSystemName, "Mail.SystemName"},
    {"Bytes Received", ColourSetting::MailReceivedBytes, "Mail.ReceivedBytes"},
    {"Bytes Sent", ColourSetting::MailSentBytes, "Mail.SentBytes"},
    {"Node Address", ColourSetting::MailNodeAddress, "Mail.NodeAddress"},
}};

constexpr std::array<ColourField, 6> FaxFields = {{
    {"System Name", ColourSetting::FaxSystemName, "Fax.SystemName"},
    {"Page Count", ColourSetting::FaxPageCount, "Fax.PageCount"},
    {"Bytes Received", ColourSetting::FaxReceivedBytes, "Fax.ReceivedBytes"},
    {"Start Time", ColourSetting::FaxStart, "Fax.Start"},
    {"Finish Time", ColourSetting::FaxFinish, "Fax.Finish"},
    {"Baud Rate", ColourSetting::FaxBaudRate, "Fax.BaudRate"},
}};

// Writes the whole padded width in white, so a call with bg 0 fully wipes the bar that a call with
// bg 1 left.
void DrawColourName(TextUi& ui, int x, int y, int colour, int bg) {
  WriteAtColours(ui.Screen, x + 6, y + colour, 15, bg,
                 ScreenPadRightSpaces(ColourName(colour), NameWidth));
}

// The list of a group's fields; Enter opens the picker for the field and
// then the list again on it.
void EditColourGroup(TextUi& ui, Settings& settings, std::span<const ColourField> fields,
                     int pickerX) {
  MenuList list = PickList(GroupListX, GroupListY, {});
  for (const ColourField& field : fields) {
    // Items are stored from index 0 but numbered from 1 when picked.
    list.Items[list.Count] = std::string(field.Text);
    list.Help[list.Count] = std::string(field.Help);
    ++list.Count;
  }
  RunPickList(ui, list, 1, [&](std::uint8_t item) {
    // Keeps the index item - 1 inside the table; an item of 0 would otherwise index far outside
    // it.
    if (item >= 1 && static_cast<std::size_t>(item) <= fields.size()) {
      PickColour(ui, ColourOf(settings, fields[item - 1].Which), pickerX, GroupPickerY);
    }
    // True keeps the list running after a field was edited; Esc is what ends it.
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
  EditColourGroup(ui, settings, CallerFields, CallerPickerX);
}

void EditMailColours(TextUi& ui, Settings& settings) {
  EditColourGroup(ui, settings, MailFields, GroupPickerX);
}

void EditFaxColours(TextUi& ui, Settings& settings) {
  EditColourGroup(ui, settings, FaxFields, GroupPickerX);
}

// The settings are changed in place; the result is the same number for every item, handled or not.
std::uint8_t DoColoursMenu(std::uint8_t item, TextUi& ui, Settings& settings) {
  switch (item) {
    case 1:
      PickColour(ui, settings.Main.Title, MainPickerX, MainPickerY);
      break;
    case 2:
      PickColour(ui, settings.Main.TitleUnderline, MainPickerX, MainPickerY);
      break;
    case 3:
      PickColour(ui, settings.Main.Header, MainPickerX, MainPickerY);
      break;
    case 4:
      PickColour(ui, settings.Main.HeaderUnderline, MainPickerX, MainPickerY);
      break;
    case 5:
      EditCallerColours(ui, settings);
      break;
    case 6:
      EditMailColours(ui, settings);
      break;
    case 7:
      EditFaxColours(ui, settings);
      break;
    default:
      break;
  }
  return ColoursMenuNumber;
}
