/*
 * Checks decoding and encoding against records put together by hand. The offsets are written out
 * as numbers instead of shared with the code under test, so an offset that is wrong in both
 * directions still fails. The filler in the unused text bytes shows how far a text is read.
 */
#include "generator/bbs_call_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ra_fixture.h"

namespace {

// Stores a counted text by hand: length byte, text, `fill` up to the width.
void PutText(BbsCallBytes& bytes, std::size_t at, std::size_t max, const std::string& text,
             std::uint8_t fill) {
  // The text must fit in max: a longer one would be cut by the loop while the length byte still
  // gave its full size.
  bytes[at] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < max; ++i) {
    bytes[at + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : fill;
  }
}

// A record laid out byte by byte, with every unused text byte set to `fill`.
BbsCallBytes HandBuiltCall(std::uint8_t fill) {
  BbsCallBytes bytes{};
  bytes[0] = 7;
  PutText(bytes, 1, 35, "J\x81rgen M\x94ller", fill);
  PutText(bytes, 37, 35, "Sparky", fill);
  PutText(bytes, 73, 25, "Zurich, Switzerland", fill);
  // Low byte first: 0x38 * 256 + 0x40 = 14336 + 64 = 14400.
  bytes[99] = 0x40;  // 14400
  bytes[100] = 0x38;
  bytes[101] = 0x78;  // 0x12345678
  bytes[102] = 0x56;
  bytes[103] = 0x34;
  bytes[104] = 0x12;
  PutText(bytes, 105, 5, "09:05", fill);
  PutText(bytes, 111, 5, "10:47", fill);
  // Bit 7 is set besides bit 0, to show that the whole byte is kept.
  bytes[117] = 0x81;
  return bytes;
}

TEST(BbsCallRecordTest, DecodesEveryFieldAtItsOffset) {
  const BbsCallRecord call = DecodedCall(HandBuiltCall(0xEE));
  EXPECT_EQ(call.Node, 7);
  EXPECT_EQ(call.Name, "J\x81rgen M\x94ller");
  EXPECT_EQ(call.Handle, "Sparky");
  EXPECT_EQ(call.Location, "Zurich, Switzerland");
  EXPECT_EQ(call.Baud, 14400);
  EXPECT_EQ(call.TimesCalled, 0x12345678);
  EXPECT_EQ(call.LogOn, "09:05");
  EXPECT_EQ(call.LogOff, "10:47");
  EXPECT_EQ(call.Flags, 0x81);
}

TEST(BbsCallRecordTest, EncodingGivesTheLayoutWithZeroTails) {
  const BbsCallBytes stored = HandBuiltCall(0xEE);
  EXPECT_EQ(EncodeBbsCallRecord(DecodedCall(stored)), HandBuiltCall(0x00));
}

TEST(BbsCallRecordTest, SignedAndFullWidthNumbers) {
  BbsCallRecord call;
  call.Name = "X";
  call.Baud = 65535;
  call.TimesCalled = -2;
  call.Node = 255;
  const BbsCallBytes bytes = EncodeBbsCallRecord(call);
  EXPECT_EQ(bytes[99], 0xFF);
  EXPECT_EQ(bytes[100], 0xFF);
  // -2 is 0xFFFFFFFE, so the lowest byte, 0xFE, comes first and three 0xFF follow.
  for (std::size_t i = 101; i <= 104; ++i) EXPECT_EQ(bytes[i], i == 101 ? 0xFE : 0xFF) << i;
  const BbsCallRecord back = DecodedCall(bytes);
  EXPECT_EQ(back.Baud, 65535);
  EXPECT_EQ(back.TimesCalled, -2);
  EXPECT_EQ(back.Node, 255);
}

TEST(BbsCallRecordTest, TextsNeverPassTheirFieldWidth) {
  // A length byte beyond the field's maximum reads only the field's bytes.
  BbsCallBytes bytes = HandBuiltCall(0x41);
  // The name has 13 characters, so a read of all 35 adds 22 of the filler 'A'; the location has 19
  // and gains 6. "09:05" already fills its field.
  bytes[1] = 200;
  bytes[73] = 26;
  bytes[105] = 255;
  const BbsCallRecord call = DecodedCall(bytes);
  EXPECT_EQ(call.Name, "J\x81rgen M\x94ller" + std::string(22, 'A'));
  EXPECT_EQ(call.Location, "Zurich, Switzerland" + std::string(6, 'A'));
  EXPECT_EQ(call.LogOn, "09:05");

  // Longer texts are cut to the maximum when stored.
  BbsCallRecord longer;
  longer.Name = std::string(40, 'N');
  longer.Location = std::string(30, 'L');
  longer.LogOff = "10:47:13";
  const BbsCallBytes cut = EncodeBbsCallRecord(longer);
  // The length byte holds the cut length, 35, not 40, and the last 'N' is in byte 1 + 35 = 36.
  EXPECT_EQ(cut[1], 35);
  EXPECT_EQ(cut[36], 'N');
  EXPECT_EQ(cut[37], 0);  // the empty handle follows directly
  EXPECT_EQ(cut[73], 25);
  EXPECT_EQ(cut[98], 'L');
  EXPECT_EQ(cut[111], 5);
  EXPECT_EQ(DecodedCall(cut).LogOff, "10:47");
}

}  // namespace
