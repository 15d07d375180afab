#pragma once
// The System menu of the configuration utility: which BBS software and
// which front-end mailer are in use (pick lists), the system's own network
// address and the speed shown for local logins (entry boxes). Each editor
// changes the settings at once; nothing is written to disk here.

#include <cstdint>

#include "common/settings.h"
#include "utility/text_ui.h"

// Runs item 1 (BBS Software), 2 (Mailer Software), 3 (System Net Address)
// or 4 (Local Baud Mask) of the System menu; other items do nothing. The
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
// as it was. Esc changes nothing. Slot 2 is restored at the end.
void EditSystemAddress(TextUi& ui, Settings& settings);

// Entry box from column 27, row 6 to column 53, row 8, the field (6
// characters: digits, a sign only first) at column 46, row 7. Enter stores
// the number typed; an empty text, or one that is not a number, stores 0.
// Esc changes nothing. Slot 2 is restored at the end.
void EditLocalBaud(TextUi& ui, Settings& settings);
