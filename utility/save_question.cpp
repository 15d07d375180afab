/*
 * Draws the question box once, then reads keys in a loop until one of them maps to an answer.
 */
#include "utility/save_question.h"

#include <cstdint>

#include "utility/key_reader.h"
#include "utility/shadow_box.h"

SaveAnswer AskSaveChanges(TextUi& ui) {
  DrawShadowBox(ui.Screen, SaveQuestionLeft, SaveQuestionTop, SaveQuestionRight,
                SaveQuestionBottom, 1, 0);
  // The one row inside the frame, which itself takes rows 10 and 12.
  WriteCentredAt(ui.Screen, SaveQuestionLeft, SaveQuestionRight, SaveQuestionTop + 1,
                 "Save changes? (Y/N)");
  for (;;) {
    const std::uint8_t key = GetKey(ui.Keys);
    if (key == 'Y' || key == 'y') return SaveAnswer::Save;
    if (key == 'N' || key == 'n') return SaveAnswer::Discard;
    if (key == KeyEsc) return SaveAnswer::Back;
  }
}
