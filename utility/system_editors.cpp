#include "utility/system_editors.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "common/net_address.h"
#include "common/screen_text.h"
#include "common/settings_schema.h"
#include "common/text.h"
#include "utility/help_row.h"
#include "utility/line_editor.h"
#include "utility/pick_list.h"
#include "utility/shadow_box.h"

namespace {

constexpr std::uint8_t SystemMenuNumber = 2;

// Where the pick lists open.
constexpr std::uint8_t PickX = 20;
constexpr std::uint8_t PickY = 3;

// Colours of the entry boxes: the frame, the label, the field.
constexpr int FrameFg = 1;
constexpr int FrameBg = 0;
constexpr int LabelFg = 15;
constexpr int LabelBg = 0;
constexpr int FieldFg = 15;
constexpr int FieldBg = 1;

constexpr int AddressFieldWidth = 20;
constexpr int BaudFieldWidth = 6;

constexpr std::string_view AddressRefused = "Not an address: kept ";

// The row of the mask: the range it takes, as the control file's help box
// gives it ("An integer from 1 to 99999").
const SettingRow& LocalBaudRow() {
  const SettingRow* row = SettingRowOf("LocalBaud");
  if (row == nullptr) throw std::out_of_range("no LocalBaud setting");
  return *row;
}

}  // namespace

void PickBbsSoftware(TextUi& ui, Settings& settings) {
  const MenuList list = PickList(PickX, PickY,
                                 {
                                     {"RemoteAccess v2.0x", "RemoteAccess v2.00, v2.01, v2.02"},
                                     {"RemoteAccess v2.50", "RemoteAccess v2.50"},
                                 });
  const std::uint8_t chosen = PickOne(ui, list, settings.BBSSoftware);
  if (chosen != 0) SetBbsSoftware(settings, chosen);
}

void PickMailerSoftware(TextUi& ui, Settings& settings) {
  const MenuList list = PickList(PickX, PickY,
                                 {
                                     {"None", "No Front End Mailer"},
                                     {"FrontDoor v2.02", "Front Door v2.02 NonCommercial"},
                                     {"FrontDoor v2.1x", "Front Door v2.11, v2.12"},
                                     {"FrontDoor v2.20", "Front Door v2.20 Multiline"},
                                     {"InterMail", "Intermail v2.2x"},
                                 });
  const std::uint8_t chosen = PickOne(ui, list, settings.MailerSoftware);
  if (chosen != 0) SetMailerSoftware(settings, chosen);
}

void EditSystemAddress(TextUi& ui, Settings& settings) {
  std::string text = FormatNetAddress(settings.SystemAddress);
  if (settings.SystemAddress.Point == 0) text += ".0";
  DrawShadowBox(ui.Screen, 24, 6, 56, 8, FrameFg, FrameBg);
  WriteAtColours(ui.Screen, 26, 7, LabelFg, LabelBg, "Address");
  const bool entered = EditLine(ui, 35, 7, AddressFieldWidth, FieldFg, FieldBg, EditText, text);
  RestoreScreen(ui.Slots, ui.Screen, 2);
  if (!entered) return;
  // A text that is not an address does not replace the one there is, and
  // the menu that opens next says so on the help row.
  NetAddress parsed;
  if (ParseNetAddress(text, settings.SystemAddress, parsed)) {
    settings.SystemAddress = parsed;
    return;
  }
  ui.Notice = std::string(AddressRefused) + FormatNetAddress(settings.SystemAddress);
}

CountedString BaudMaskRefusal(const SettingRow& row) {
  return "Not a valid baud rate; Enter a number from " + LongToText(row.Low) + " to " +
         LongToText(row.High);
}

void EditLocalBaud(TextUi& ui, Settings& settings) {
  const SettingRow& row = LocalBaudRow();
  DrawShadowBox(ui.Screen, 27, 6, 53, 8, FrameFg, FrameBg);
  WriteAtColours(ui.Screen, 29, 7, LabelFg, LabelBg, "Local Baud Mask");
  for (;;) {
    std::string text = LongToText(NumberValue(settings, row));
    if (!EditLine(ui, 46, 7, BaudFieldWidth, FieldFg, FieldBg, EditSignedNumber, text)) break;
    const std::int32_t typed = TextToLong(text);
    if (typed >= row.Low && typed <= row.High) {
      SetNumberValue(settings, row, typed);
      break;
    }
    // Refused: the reason stays on the help row while the value there was
    // is edited again.
    ShowOnHelpRow(ui.Screen, BaudMaskRefusal(row));
  }
  RestoreScreen(ui.Slots, ui.Screen, 2);
}

std::uint8_t DoSystemMenu(std::uint8_t item, TextUi& ui, Settings& settings) {
  // Each item's row of the settings schema: its kind of value chooses the
  // editor.
  const SettingRow* row = MenuRow(SettingMenu::System, item);
  if (row == nullptr) return SystemMenuNumber;
  switch (row->Kind) {
    case SettingKind::BbsChoice: PickBbsSoftware(ui, settings); break;
    case SettingKind::MailerChoice: PickMailerSoftware(ui, settings); break;
    case SettingKind::Address: EditSystemAddress(ui, settings); break;
    case SettingKind::Number: EditLocalBaud(ui, settings); break;
    case SettingKind::YesNo:
    case SettingKind::Colour:
    case SettingKind::FileName: break;
  }
  return SystemMenuNumber;
}
