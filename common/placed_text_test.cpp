/*
 * Builds texts piece by piece and compares them with the same text made by std::string or written
 * as a literal, so that lost, doubled or misplaced bytes show while the room grows, is emptied, or
 * is moved out of a string and back.
 */
#include "common/placed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlacedText, PiecesFollowOneAnotherAcrossEveryGrowthOfTheRoom) {
  PlacedText text;
  std::string expected;
  // Pieces of every kind and size, far past many steps of room.
  for (int i = 0; i < 3000; ++i) {
    // Lengths 0 to 36 reach each branch of CopyBytes: the byte loop below 4, the overlapping moves
    // from 4 to 16, and the plain memcpy above.
    const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
    Put(text, piece);
    expected += piece;
    Put(text, static_cast<char>('0' + i % 10));
    expected += static_cast<char>('0' + i % 10);
    // A run of up to 599 bytes can be longer than the 512 spare bytes that a growth leaves.
    PutRepeated(text, ' ', static_cast<std::size_t>(i % 600));
    expected.append(static_cast<std::size_t>(i % 600), ' ');
    // Asks for 9 bytes but takes 2; the other 7 must not count as text.
    char* at = RoomAtEnd(text, 9);
    at[0] = '[';
    at[1] = ']';
    TakeRoom(text, 2);
    expected += "[]";
  }
  EXPECT_EQ(PlacedView(text), expected);
  EXPECT_GE(text.Room.size(), text.Used);
}

TEST(PlacedText, EmptyPiecesAddNothingAndClearingKeepsTheRoom) {
  PlacedText text;
  Put(text, std::string_view());
  PutRepeated(text, 'x', 0);
  TakeRoom(text, 0);
  EXPECT_EQ(PlacedView(text), "");
  Put(text, std::string(5000, 'y'));
  const std::size_t room = text.Room.size();
  ClearPlaced(text);
  EXPECT_EQ(PlacedView(text), "");
  EXPECT_EQ(text.Room.size(), room);
  Put(text, "next");
  EXPECT_EQ(PlacedView(text), "next");
}

TEST(PlacedText, PlacedAtTheEndOfAStringThatHoldsText) {
  std::string out = "before ";
  PlaceAtEnd(out, [](PlacedText& placed) {
    Put(placed, "one");
    PutRepeated(placed, '.', 3);
  });
  EXPECT_EQ(out, "before one...");
  // A long string keeps all it held, and nothing beyond the pieces.
  std::string longer(100000, 'z');
  // The "!" makes the room grow by 513 bytes, so PlaceAtEnd has to cut it back to Used before the
  // string returns.
  PlaceAtEnd(longer, [](PlacedText& placed) { Put(placed, '!'); });
  EXPECT_EQ(longer, std::string(100000, 'z') + "!");
  std::string empty;
  PlaceAtEnd(empty, [](PlacedText&) {});
  EXPECT_EQ(empty, "");
}

}  // namespace
