#include "utility/error_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/param_name.h"
#include "tests/support/screen_cells.h"
#include "tests/support/scripted_keys.h"

namespace {

// A screen of dots with the cursor hidden, as under the menus; the keyboard
// keeps the screen it was asked for a key on.
struct Box {
  explicit Box(std::vector<KeyStroke> keys) {
    VideoSetup(Ui.Screen);
    Ui.Screen.Cells.fill(ScreenCell{'.', 0x2C});
    SetCursorVisible(Ui.Screen, false);
    Ui.Keys.Next = [this, next = ScriptedKeys(std::move(keys))]() {
      Seen.push_back(Ui.Screen);
      return next();
    };
  }
  TextUi Ui;
  std::vector<ScreenGrid> Seen;
};

RunError ErrorAt(int code, std::uint16_t segment, std::uint16_t offset) {
  RunError error(code);
  error.Location = ErrorLocation{segment, offset};
  return error;
}

struct BoxCase {
  int Code;
  std::string Description;
  int Left;   // the frame's first column
  int Right;  // its last column
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << "error " << c.Code; }

class ErrorBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxTest, FramesTheReportAndWaitsForAKey) {
  const BoxCase& c = GetParam();
  Box box({Typed('x')});
  RunTimeErrorReport(box.Ui, ErrorAt(c.Code, 0x1A2B, 0x0042));

  ASSERT_EQ(box.Seen.size(), 1u) << "the report waits for exactly one key";
  const ScreenGrid& shown = box.Seen[0];
  const int h = 38 - c.Left;
  EXPECT_EQ(ErrorDescriptionLine(c.Code), "Error Description : " + c.Description);
  // The frame: full blocks in its corners, blue on black.
  for (int row : {5, 8}) {
    EXPECT_EQ(ReadCell(shown, c.Left, row), (ScreenCell{219, 0x01})) << "row " << row;
    EXPECT_EQ(ReadCell(shown, c.Right, row), (ScreenCell{219, 0x01})) << "row " << row;
  }
  EXPECT_EQ(ReadCell(shown, c.Left, 6).Char, 221);
  EXPECT_EQ(ReadCell(shown, c.Right, 6).Char, 222);
  EXPECT_EQ(ReadCell(shown, c.Left - 1, 6).Char, '.');
  // The shadow right of the frame and below it.
  EXPECT_EQ(ReadCell(shown, c.Right + 1, 7), (ScreenCell{'.', 0x04}));
  EXPECT_EQ(ReadCell(shown, c.Left + 1, 9), (ScreenCell{'.', 0x04}));
  EXPECT_EQ(ReadCell(shown, c.Left, 9), (ScreenCell{'.', 0x2C}));

  EXPECT_EQ(CharsAt(shown, 40 - h, 6, 19), "Runtime Error     :");
  const std::string number = (c.Code < 100 ? (c.Code < 10 ? "00" : "0") : "") + std::to_string(c.Code);
  EXPECT_EQ(CharsAt(shown, 60 - h, 6, 6), number + " at");
  EXPECT_EQ(CharsAt(shown, 67 - h, 6, 9), "1A2B:0042");
  EXPECT_EQ(CharsAt(shown, 40 - h, 7, static_cast<int>(20 + c.Description.size())),
            "Error Description : " + c.Description);
  EXPECT_EQ(CharsAt(shown, 35, 8, 11), "Press A Key");
  // Highlighted: capitals in light grey, digits in light cyan.
  EXPECT_EQ(ReadCell(shown, 40 - h, 6).Attr, 0x07);
  EXPECT_EQ(ReadCell(shown, 60 - h, 6).Attr, 0x0B);

  // After the key: the screen cleared, the cursor shown again.
  for (const ScreenCell& cell : box.Ui.Screen.Cells) EXPECT_EQ(cell, (ScreenCell{' ', 0x07}));
  EXPECT_TRUE(CursorVisible(box.Ui.Screen));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTest,
    testing::Values(
        // The longest description: 64 characters, a box from 6 to 74.
        BoxCase{100, "Disk read error, read past EOF on Typed File", 6, 74},
        // Short ones keep the least width: columns 20 to 60.
        BoxCase{2, "File Not Found", 20, 60},
        BoxCase{217, "217", 20, 60},
        // "Error Description : Print of disk redirection is paused", 55
        // characters: half of it is 27.
        BoxCase{72, "Print of disk redirection is paused", 11, 69}),
    ValueName());

TEST(ErrorBox, AFailureOfAHostFileNamesItOnARowOfItsOwn) {
  Box box({Typed('x')});
  RunError failure(101, "/srv/bbs/vespera/VESPERA.CTL", "No space left on device");
  failure.Location = ErrorLocation{0x1A2B, 0x0042};
  RunTimeErrorReport(box.Ui, failure);
  ASSERT_EQ(box.Seen.size(), 1u);
  const ScreenGrid& shown = box.Seen[0];
  // "File : ... (No space left on device)" is 60 characters: h is 30.
  const std::string line = "File : /srv/bbs/vespera/VESPERA.CTL (No space left on device)";
  EXPECT_EQ(CharsAt(shown, 10, 7, 36), "Error Description : Disk Write Error");
  EXPECT_EQ(CharsAt(shown, 10, 8, static_cast<int>(line.size())), line);
  EXPECT_EQ(CharsAt(shown, 35, 9, 11), "Press A Key");
  for (int row : {5, 9}) {
    EXPECT_EQ(ReadCell(shown, 8, row), (ScreenCell{219, 0x01})) << "row " << row;
    EXPECT_EQ(ReadCell(shown, 72, row), (ScreenCell{219, 0x01})) << "row " << row;
  }
  EXPECT_EQ(ReadCell(shown, 9, 10), (ScreenCell{'.', 0x04}));  // the shadow below

  // A path too long for the screen keeps its label and its end.
  const RunError deep(5, "/" + std::string(100, 'd') + "/TXT/VESPERA.ASC", "Permission denied");
  const std::string cut = ErrorFileLine(deep, 75);
  EXPECT_EQ(cut.size(), 75u);
  EXPECT_EQ(cut.substr(0, 10), "File : ...");
  EXPECT_EQ(cut.substr(cut.size() - 36), "/TXT/VESPERA.ASC (Permission denied)");
  EXPECT_EQ(ErrorFileLine(RunError(5), 75), "");
}

// The row of a failed save of a control file whose host path is 200
// characters long: the label, "...", and as much of the end of the path
// and the system's words as the widest box holds.
TEST(ErrorBox, TheFileRowOfALongPathKeepsItsLabel) {
  const std::string path = "/tmp/" + std::string(200 - 5 - 17, 'p') + "/home/VESPERA.CTL";
  ASSERT_EQ(path.size(), 200u);
  Box box({Typed('x')});
  RunTimeErrorReport(box.Ui, RunError(5, path, "Permission denied"));
  ASSERT_EQ(box.Seen.size(), 1u);
  // The widest box: h is 37, columns 1 to 79, the row from column 3 in
  // 2h + 1 = 75 characters.
  const std::string end = "/home/VESPERA.CTL (Permission denied)";
  const std::string row = CharsAt(box.Seen[0], 3, 8, 75);
  EXPECT_EQ(row, "File : ..." + std::string(75 - 10 - end.size(), 'p') + end);
  EXPECT_EQ(ReadCell(box.Seen[0], 1, 8).Char, 221) << "the frame stays whole";
  EXPECT_EQ(ReadCell(box.Seen[0], 79, 8).Char, 222) << "the frame stays whole";
  // A width that cannot hold the label and the mark cuts the line's end.
  EXPECT_EQ(ErrorFileLine(RunError(5, path, ""), 8), "File : /");
}

TEST(ErrorBox, AnEndedKeyboardStillEndsTheReport) {
  Box box({});
  RunTimeErrorReport(box.Ui, ErrorAt(101, 1, 2));
  ASSERT_EQ(box.Seen.size(), 1u);
  EXPECT_EQ(CharsAt(box.Seen[0], 22, 7, 36), "Error Description : Disk Write Error");
  EXPECT_EQ(ReadCell(box.Ui.Screen, 22, 7).Char, ' ');
}

TEST(ErrorBox, TheBoxOfAFailedSaveStaysForTheRunToGoOn) {
  Box box({Typed('x')});
  RunError failure(101, "/srv/bbs/vespera/VESPERA.CTL", "No space left on device");
  failure.Location = ErrorLocation{0x1A2B, 0x0042};
  ShowRunTimeErrorBox(box.Ui, failure);
  ASSERT_EQ(box.Seen.size(), 1u) << "it waits for exactly one key";
  // After the key: the same box as the report's, the screen not cleared
  // and the cursor still hidden.
  for (const ScreenGrid& shown : {box.Seen[0], box.Ui.Screen}) {
    EXPECT_EQ(CharsAt(shown, 10, 7, 36), "Error Description : Disk Write Error");
    EXPECT_EQ(CharsAt(shown, 10, 8, 61),
              "File : /srv/bbs/vespera/VESPERA.CTL (No space left on device)");
    EXPECT_EQ(CharsAt(shown, 35, 9, 11), "Press A Key");
  }
  EXPECT_EQ(ReadCell(box.Ui.Screen, 1, 1), (ScreenCell{'.', 0x2C}));
  EXPECT_FALSE(CursorVisible(box.Ui.Screen));
}

TEST(ErrorBox, AKeyboardThatEndsUnderTheBoxOfAFailedSaveEndsTheRun) {
  Box box({});
  try {
    ShowRunTimeErrorBox(box.Ui, ErrorAt(101, 1, 2));
    FAIL() << "went on without a key";
  } catch (const RunError& ended) {
    EXPECT_EQ(ended.Code, DosError::ReadPastEnd);
  }
}

// Whatever ended the run, the report names it in words, as the run makes
// it (utility/program.h: RunUtility).
TEST(ErrorBox, AnyFailureIsReportedInWords) {
  struct Case {
    std::exception_ptr Failure;
    std::string Description;
  };
  const std::vector<Case> cases = {
      {std::make_exception_ptr(RunError(150)), "Disk Is Write Protected"},
      {std::make_exception_ptr(std::bad_alloc()), "Heap Overflow Error"},
      {std::make_exception_ptr(std::out_of_range("x")), "Range Check Error"},
      {std::make_exception_ptr(42), "217"},
  };
  for (const Case& c : cases) {
    Box box({Typed(13)});
    RunTimeErrorReport(box.Ui, RunErrorOf(c.Failure));
    ASSERT_EQ(box.Seen.size(), 1u);
    const std::string line = "Error Description : " + c.Description;
    const int h = std::max(static_cast<int>(line.size()) / 2, 18);
    EXPECT_EQ(CharsAt(box.Seen[0], 40 - h, 7, static_cast<int>(line.size())), line);
  }
}

}  // namespace
