#pragma once
// Texts that come from other people's records (callers' names and
// locations, the remote system of a mail call, the station of a fax) as a
// bulletin shows them. A control byte among them would act on the caller's
// terminal (a form feed, an escape sequence, the AVATAR codes, the
// wait-for-Enter code) or break the line.

#include <string>
#include <string_view>

#include "common/placed_text.h"

// The text with every control byte (codes 0 to 31) shown as a blank; every
// other byte, code page 437 letters and graphics included, as it is.
std::string Printable(std::string_view text);

// The same put at the end of text, the row being built.
void PutPrintable(PlacedText& text, std::string_view shown);
