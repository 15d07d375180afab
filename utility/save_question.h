#pragma once
// The question the utility asks before it leaves with edits that were
// never saved: "Save changes? (Y/N)" in a framed box in the middle of the
// screen.

#include "utility/text_ui.h"

enum class SaveAnswer {
  Save,     // Y: save, then leave
  Discard,  // N: leave without saving
  Back      // Esc: neither; back to the menus
};

// Where the box stands: columns 28 to 52, rows 10 to 12, the question
// centred on row 11.
constexpr int SaveQuestionLeft = 28;
constexpr int SaveQuestionTop = 10;
constexpr int SaveQuestionRight = 52;
constexpr int SaveQuestionBottom = 12;

// Draws the box over the screen and waits for Y or N (either case) or Esc;
// every other key is passed over. The box stays on the screen for the
// caller to remove.
SaveAnswer AskSaveChanges(TextUi& ui);
