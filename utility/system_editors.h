#pragma once
// The System menu of the configuration utility: which BBS software and
// which front-end mailer are in use (pick lists), the system's own network
// address and the speed shown for local logins (entry boxes). Each editor
// changes the settings at once; nothing is written to disk here.

#include <cstdint>

#include "common/settings.h"
#include "common/settings_schema.h"
#include "common/text.h"
#include "utility/text_ui.h"

// Runs an item of the System menu, the settings schema's rows of that menu
// in their order: 1 (BBS Software), 2 (Mailer Software), 3 (System Net
// Address) or 4 (Local Baud Mask); other items do nothing. The
// result is the System menu's number, 2, so that the bar opens it again.
std::uint8_t DoSystemMenu(std::uint8_t item, TextUi& ui, Settings& settings);

// Pick list at column 20, row 3, opened on the current choice. Enter sets
// the software and its text together; Esc changes nothing. The mailer
// choice leaves MailerNodes as it is.
void PickBbsSoftware(TextUi& ui, Settings& settings);
void PickMailerSoftware(TextUi& ui, Settings& settings);

// Entry box from column 24, row 6 to column 56, row 8, the field (20
// characters, any printable character) at column 35, row 7. The address is
// offered with all four parts (".0" for point 0). Enter stores what the
// text parses to, the address before the edit giving the parts the text
// leaves out; a text that does not parse as an address keeps the address
// as it was, and the next menu list shows "Not an address: kept " and that
// address (FormatNetAddress) on the help row until the next key
// (TextUi::Notice). Esc changes nothing. Slot 2 is restored at the end.
void EditSystemAddress(TextUi& ui, Settings& settings);

// Entry box from column 27, row 6 to column 53, row 8, the field (6
// characters: digits, a sign only first) at column 46, row 7, offered with
// the mask there is. Enter stores the number typed when it is in the range
// of LocalBaud's row of the settings schema, 1 to 99999. Any other text
// (an empty field or a lone sign, which count as 0, 0 itself, a negative
// number, 100000 and more) is refused: the mask stays
// as it was, "Not a valid baud rate; Enter a number from 1 to 99999" is
// shown centred and highlighted on the help row (row 24), and the field is
// edited again from the mask there is, until Enter stores a mask or Esc
// leaves. Esc changes nothing. Slot 2 is restored at the end. The range is
// the one the control file's help box names; a mask out of it that the
// file was given by hand is offered as it is and kept until another is
// entered.
void EditLocalBaud(TextUi& ui, Settings& settings);

// The refusal of a mask out of the row's range: "Not a valid baud rate;
// Enter a number from 1 to 99999".
CountedString BaudMaskRefusal(const SettingRow& row);
