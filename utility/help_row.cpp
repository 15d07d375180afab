/*
 * Draws and blanks row 24 by writing a full 80-column line, so no earlier text survives.
 */
#include "utility/help_row.h"

#include <string>

#include "common/screen_text.h"

void ShowOnHelpRow(ScreenGrid& screen, std::string_view text) {
  WriteHighlightedAt(screen, 1, HelpRow, CentreText(text, ScreenColumns));
}

void ClearHelpRow(ScreenGrid& screen) {
  WriteAtColours(screen, 1, HelpRow, 7, 0, std::string(ScreenColumns, ' '));
}
