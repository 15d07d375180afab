/*
 * Checks how an error number becomes a category, a text and report lines, and how a caught
 * exception becomes a RunError. The number checks are tables walked in a loop, and a failing entry
 * in the first two prints its number. The RunError tests depend on where in this source each
 * object is built, because the offset in its location is a source line. Thrown supplies real
 * in-flight exceptions to the conversion tests, so RunErrorOf gets the same kind of pointer that a
 * catch block would.
 */
#include "common/run_error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

// The entries sit on both sides of each border. The Network range lies inside the DOS one: 49 is
// DOS, 50 to 88 Network, and 89 is DOS again.
TEST(ErrorCategoryTest, RangesAndTheirEdges) {
  const struct {
    int Number;
    const char* Category;
  } cases[] = {
      {0, "Unknown"},    {1, "DOS"},       {49, "DOS"},       {50, "Network"},
      {53, "Network"},   {88, "Network"},  {89, "DOS"},       {99, "DOS"},
      {100, "I/O"},      {149, "I/O"},     {150, "Critical"}, {199, "Critical"},
      {200, "Fatal"},    {249, "Fatal"},   {250, "Unknown"},  {-1, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorCategory(c.Number), c.Category) << c.Number;
  }
}

TEST(ErrorTextTest, NamedNumbersAndTheRest) {
  const struct {
    int Number;
    const char* Text;
  } cases[] = {
      {1, "Invalid Function Number"},
      {2, "File Not Found"},
      {8, "Not Enough MEMORY !"},
      {36, "Sharing buffer overflow"},
      {53, "Network name not found"},
      {67, "Network name not found"},
      {88, "Network data fault"},
      {100, "Disk read error, read past EOF on Typed File"},
      {106, "Invailid Numeric Format"},
      {150, "Disk Is Write Protected"},
      {162, "Hardware Failure"},
      {203, "Heap Overflow Error"},
      {216, "General Protection Error"},
      // Numbers without a text of their own give their digits.
      {7, "7"},
      {81, "81"},
      {107, "107"},
      {217, "217"},
      {0, "0"},
      {-5, "-5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorText(c.Number), c.Text) << c.Number;
  }
}

// A number counts as named when its text differs from its own digits, so the total changes as soon
// as a text is added or dropped anywhere from -10 to 300.
TEST(ErrorTextTest, ExactlyEightySevenNumbersHaveATextOfTheirOwn) {
  int named = 0;
  for (int n = -10; n <= 300; ++n) {
    if (ErrorText(n) != std::to_string(n)) ++named;
  }
  EXPECT_EQ(named, 87);
}

TEST(HexAddressTest, FourUpperCaseDigitsEachSide) {
  EXPECT_EQ(HexAddress({0, 0}), "0000:0000");
  EXPECT_EQ(HexAddress({0x1A2B, 0x00FE}), "1A2B:00FE");
  EXPECT_EQ(HexAddress({0xFFFF, 0xABCD}), "FFFF:ABCD");
}

// Holds one construction on one source line, so separate calls must yield equal locations.
RunError RaisedHere() { return RunError(100); }

TEST(RunErrorTest, LocationComesFromTheRaisingSourcePosition) {
  const RunError first = RaisedHere();
  const RunError again = RaisedHere();
  // The last check of this test finds this line by counting six lines back from itself. Nothing
  // may be added or removed between the two without changing that number.
  const RunError elsewhere(100);
  EXPECT_EQ(first.Code, 100);
  EXPECT_EQ(HexAddress(first.Location), HexAddress(again.Location));
  EXPECT_NE(first.Location.Offset, elsewhere.Location.Offset);
  // Same file: same segment number; the offset is the source line.
  EXPECT_EQ(first.Location.Segment, elsewhere.Location.Segment);
  EXPECT_EQ(elsewhere.Location.Offset, __LINE__ - 6);
}

TEST(RunErrorTest, WhatNamesNumberAndLocation) {
  const RunError error(3);
  EXPECT_EQ(std::string(error.what()),
            "Runtime Error 003 at " + HexAddress(error.Location));
}

// Numbers are padded with zeros to three digits, but 1234 stays whole. 217 has no text of its own,
// so its digits follow the category.
TEST(RunErrorReportLinesTest, GeneratorLines) {
  const ErrorLocation at{0x0012, 0x0345};
  const struct {
    int Number;
    const char* Runtime;
    const char* Description;
  } cases[] = {
      {3, "Runtime Error : 003 at 0012:0345", "Error Description : DOS Error - Path Not Found"},
      {2, "Runtime Error : 002 at 0012:0345", "Error Description : DOS Error - File Not Found"},
      {53, "Runtime Error : 053 at 0012:0345",
       "Error Description : Network Error - Network name not found"},
      {217, "Runtime Error : 217 at 0012:0345", "Error Description : Fatal Error - 217"},
      {101, "Runtime Error : 101 at 0012:0345", "Error Description : I/O Error - Disk Write Error"},
      {1234, "Runtime Error : 1234 at 0012:0345", "Error Description : Unknown Error - 1234"},
  };
  for (const auto& c : cases) {
    const RunErrorLines lines = RunErrorReportLines(c.Number, at);
    EXPECT_EQ(lines.Runtime, c.Runtime);
    EXPECT_EQ(lines.Description, c.Description);
  }
}

// Throws the value and catches it at once to obtain an exception_ptr. The pointer keeps the
// exception object alive after the handler ends, so it can be returned.
template <typename E>
std::exception_ptr Thrown(E error) {
  try {
    throw error;
  } catch (...) {
    return std::current_exception();
  }
}

// The conversion has to cope with standard exceptions, a thrown int that has no what(), and a null
// pointer that holds no exception at all. The last two share 217 with runtime_error.
TEST(RunErrorOfTest, EscapingExceptionsBecomeTheirErrorNumbers) {
  EXPECT_EQ(RunErrorOf(Thrown(RunError(150))).Code, 150);
  EXPECT_EQ(RunErrorOf(Thrown(std::bad_alloc())).Code, 203);
  EXPECT_EQ(RunErrorOf(Thrown(std::out_of_range("x"))).Code, 201);
  EXPECT_EQ(RunErrorOf(Thrown(std::length_error("x"))).Code, 201);
  EXPECT_EQ(RunErrorOf(Thrown(std::runtime_error("x"))).Code, 217);
  EXPECT_EQ(RunErrorOf(Thrown(42)).Code, 217);
  EXPECT_EQ(RunErrorOf(nullptr).Code, 217);
}

// The expected location is the line that built the original, not the throw inside Thrown or the
// conversion.
TEST(RunErrorOfTest, ARunErrorKeepsItsOwnLocation) {
  const RunError original(4);
  const RunError passed = RunErrorOf(Thrown(original));
  EXPECT_EQ(HexAddress(passed.Location), HexAddress(original.Location));
}

}  // namespace
