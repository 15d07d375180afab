/*
 * Runs the question on a keyboard scripted in advance and checks the answer, the number of keys
 * read and the cells on the screen. Question fills the screen with one known cell and keeps a copy
 * of it at each key request, so a test can look at the box while the question waits as well as
 * after it has returned.
 */
#include "utility/save_question.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

struct Question {
  explicit Question(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    Ui.Screen.Cells.fill(ScreenCell{'.', 0x0A});
    // The key source holds this, so a Question must stay where it was built: a copy would go on
    // recording into the first one.
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  TextUi Ui;
  std::vector<ScreenGrid> Seen;
};

TEST(AskSaveChanges, YNAndEscAnswerItAndOtherKeysArePassedOver) {
  struct Case {
    const char* Name;
    std::vector<KeyStroke> Keys;
    SaveAnswer Answer;
  };
  const std::vector<Case> cases = {
      {"Y", {Typed('Y')}, SaveAnswer::Save},
      {"y", {Typed('y')}, SaveAnswer::Save},
      {"N", {Typed('N')}, SaveAnswer::Discard},
      {"n", {Typed('n')}, SaveAnswer::Discard},
      {"Esc", {Typed(KeyEsc)}, SaveAnswer::Back},
      {"Enter, Space, an arrow and other letters first",
       {Typed(KeyEnter), Typed(' '), Extended(KeyDown), Typed('x'), Typed('S'), Typed('n')},
       SaveAnswer::Discard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Question q(c.Keys);
    EXPECT_EQ(AskSaveChanges(q.Ui), c.Answer);
    EXPECT_EQ(q.Seen.size(), c.Keys.size()) << "answered by the last key only";
  }
}

TEST(AskSaveChanges, TheBoxWithTheQuestionStaysOverTheScreen) {
  Question q({Typed('n')});
  AskSaveChanges(q.Ui);
  ASSERT_EQ(q.Seen.size(), 1u);
  for (const ScreenGrid& shown : {q.Seen[0], q.Ui.Screen}) {
    // The box is 25 columns wide and the text 19, so it starts at 28 + (25 - 19) / 2 = 31.
    EXPECT_EQ(CharsAt(shown, 31, 11, 19), "Save changes? (Y/N)");
    EXPECT_EQ(AttrAt(shown, 31, 11), AttributeOf(CharClassColour('S'), 0));
    EXPECT_EQ(ReadCell(shown, 28, 10), (ScreenCell{219, AttributeOf(1, 0)}));
    EXPECT_EQ(ReadCell(shown, 52, 12), (ScreenCell{219, AttributeOf(1, 0)}));
    EXPECT_EQ(CharsAt(shown, 28, 11, 2), "\xDD ");
    EXPECT_EQ(ReadCell(shown, 52, 11).Char, 222);
    // The shadow one column right and one row below; beyond it the screen
    // as it was.
    EXPECT_EQ(ReadCell(shown, 53, 13), (ScreenCell{'.', 0x02}));
    // The shadow ends at column 52 + 1 = 53.
    EXPECT_EQ(ReadCell(shown, 54, 13), (ScreenCell{'.', 0x0A}));
    EXPECT_EQ(ReadCell(shown, 27, 11), (ScreenCell{'.', 0x0A}));
  }
}

TEST(AskSaveChanges, AnEndedKeyboardEndsTheQuestionWithItsFailure) {
  Question q({Typed('x')});
  try {
    // The x is passed over, so the second request finds the script at its end, and the error
    // passes through the loop uncaught.
    AskSaveChanges(q.Ui);
    FAIL() << "answered without a key";
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.Code, DosError::ReadPastEnd);
  }
}

}  // namespace
