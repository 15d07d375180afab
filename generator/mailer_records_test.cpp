/*
 * Checks the record codecs against byte arrays laid out by hand at literal offsets, so that a
 * wrong offset in the codec cannot cancel itself out between encoding and decoding. The builders
 * fill every unwritten byte with a marker, 0xEE or 0xDD, which shows whether a rewrite keeps the
 * bytes that no field names. The tests cover each history layout, the cutting of long texts,
 * records built from scratch and the last-call record with its untouched remainder.
 */
#include "generator/mailer_records.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/support/mailer_fixture.h"

namespace {

// The record writers take any record's bytes as a span: one function for all
// record sizes.
void PutText(std::span<std::uint8_t> bytes, std::size_t at, std::size_t width,
             const std::string& text, std::uint8_t fill) {
  // The length byte takes the text's full size even when width is smaller, so callers keep the
  // text within width; the field takes up width + 1 bytes in all.
  bytes[at] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + 1 + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : fill;
  }
}

void PutLe(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value,
           std::size_t size) {
  // Low byte first: 754 is 0x02F2 and is stored as F2 02.
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = (value >> (8 * i)) & 0xFF;
}

// A history record laid out by hand; the location field is `width` bytes
// after its length byte, everything not written is 0xEE.
HistoryBytes HandBuiltHistory(std::size_t width, const std::string& location) {
  HistoryBytes bytes{};
  // A marker other than zero tells a byte that was carried over from one that the encoder cleared.
  bytes.fill(0xEE);
  const std::uint16_t start[6] = {1995, 7, 14, 23, 59, 30};
  for (std::size_t i = 0; i < 6; ++i) PutLe(bytes, 2 * i, start[i], 2);
  const std::uint16_t address[4] = {2, 250, 10, 3};
  for (std::size_t i = 0; i < 4; ++i) PutLe(bytes, 12 + 2 * i, address[i], 2);
  PutText(bytes, 20, 30, "Nightshift BBS", 0xEE);
  PutText(bytes, 51, width, location, 0xEE);
  // At width 40 the location reaches byte 91, so a call length written here would destroy its last
  // two characters.
  if (width < 40) PutLe(bytes, 90, 754, 2);
  PutLe(bytes, 92, 123456, 4);
  PutLe(bytes, 96, 0xFFFFFFFF, 4);  // -1
  return bytes;
}

TEST(HistoryRecordTest, LayoutsByMailerVersion) {
  const struct {
    const char* Mailer;
    HistoryLayout Layout;
    std::size_t LocationMax;
  } cases[] = {
      {"FD202", HistoryLayout::Fd202, 38},
      {"FD21x", HistoryLayout::Fd21x, 37},
      {"FD220", HistoryLayout::Fd21x, 37},
      {"IM", HistoryLayout::InterMail, 40},
  };
  // FD220 has no layout of its own and must come out as Fd21x, with its limit of 37.
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryLayoutOf(c.Mailer), c.Layout) << c.Mailer;
    EXPECT_EQ(HistoryLocationMax(c.Layout), c.LocationMax) << c.Mailer;
  }
}

TEST(HistoryRecordTest, DecodesEveryFieldInEachLayout) {
  const struct {
    HistoryLayout Layout;
    std::size_t Width;
    std::uint16_t Seconds;
  } cases[] = {
      {HistoryLayout::Fd202, 38, 754},
      {HistoryLayout::Fd21x, 37, 754},
      {HistoryLayout::InterMail, 40, 0},
  };
  for (const auto& c : cases) {
    // Fills the location to its last byte, so a limit that is one too short or too long for the
    // layout shows up.
    const std::string location(c.Width, 'L');
    const HistoryRecord record = DecodedHistory(HandBuiltHistory(c.Width, location), c.Layout);
    EXPECT_EQ(record.Start, (DateTime{1995, 7, 14, 23, 59, 30}));
    EXPECT_EQ(record.Address.Zone, 2);
    EXPECT_EQ(record.Address.Net, 250);
    EXPECT_EQ(record.Address.Node, 10);
    EXPECT_EQ(record.Address.Point, 3);
    EXPECT_EQ(record.SystemName, "Nightshift BBS");
    EXPECT_EQ(record.Location, location);
    // InterMail expects 0 although bytes 90 and 91 hold two letters of the location here, which
    // proves they are not read as a number.
    EXPECT_EQ(record.Seconds, c.Seconds);
    EXPECT_EQ(record.Received, 123456);
    EXPECT_EQ(record.Sent, -1);
  }
}

TEST(HistoryRecordTest, LocationIsCutToTheLayoutsWidth) {
  // A length byte of 40 reads 40 characters only in InterMail's layout; the
  // FrontDoor layouts stop before their call-length field.
  const HistoryBytes bytes = HandBuiltHistory(40, std::string(40, 'L'));
  EXPECT_EQ(DecodedHistory(bytes, HistoryLayout::Fd202).Location.size(), 38u);
  EXPECT_EQ(DecodedHistory(bytes, HistoryLayout::Fd21x).Location.size(), 37u);
  EXPECT_EQ(DecodedHistory(bytes, HistoryLayout::InterMail).Location.size(), 40u);

  HistoryRecord longer;
  // 45 characters are more than any layout holds. For Fd21x 37 are kept, in bytes 52 to 88, and
  // the length byte must say 37, not 45.
  longer.Location = std::string(45, 'X');
  longer.Seconds = 0xBEEF;
  const HistoryBytes fd = EncodeHistoryRecord(longer, HistoryLayout::Fd21x);
  EXPECT_EQ(fd[51], 37);
  EXPECT_EQ(fd[88], 'X');
  // Zero because this record was built from scratch; in a record that was read, the byte keeps its
  // stored value.
  EXPECT_EQ(fd[89], 0);  // unused
  EXPECT_EQ(fd[90], 0xEF);
  EXPECT_EQ(fd[91], 0xBE);
  const HistoryBytes im = EncodeHistoryRecord(longer, HistoryLayout::InterMail);
  EXPECT_EQ(im[51], 40);
  // The 40th character sits at 51 + 40 = 91, and 0xBEEF must not appear anywhere in this layout.
  EXPECT_EQ(im[91], 'X');  // the text owns bytes 90 and 91; no call length
  EXPECT_EQ(im[92], 0);
}

TEST(HistoryRecordTest, NewRecordHoldsOnlyItsFields) {
  HistoryRecord record;
  record.Start = {2024, 12, 31, 8, 5, 9};
  record.Address = {1, 2, 3, 0};
  record.SystemName = "Abc";
  record.Location = "Here";
  record.Seconds = 61;
  record.Received = 1000;
  record.Sent = 0x01020304;
  const HistoryBytes bytes = EncodeHistoryRecord(record, HistoryLayout::Fd202);
  // Starts from zeros, so the point, the text tails and bytes 100 and 101 are checked as zero
  // without being written.
  HistoryBytes expected{};
  const std::uint16_t start[6] = {2024, 12, 31, 8, 5, 9};
  for (std::size_t i = 0; i < 6; ++i) PutLe(expected, 2 * i, start[i], 2);
  PutLe(expected, 12, 1, 2);
  PutLe(expected, 14, 2, 2);
  PutLe(expected, 16, 3, 2);
  PutText(expected, 20, 30, "Abc", 0);
  PutText(expected, 51, 38, "Here", 0);
  PutLe(expected, 90, 61, 2);
  PutLe(expected, 92, 1000, 4);
  PutLe(expected, 96, 0x01020304, 4);
  EXPECT_EQ(bytes, expected);
}

TEST(HistoryRecordTest, RewrittenRecordCarriesEveryUnnamedByte) {
  for (const HistoryLayout layout : {HistoryLayout::Fd202, HistoryLayout::Fd21x,
                                     HistoryLayout::InterMail}) {
    const std::size_t width = HistoryLocationMax(layout);
    // The location is shorter than its field, which leaves 0xEE after the text for the rewrite to
    // preserve.
    const HistoryBytes stored = HandBuiltHistory(width, "Short");
    // Unchanged: every byte comes back, text tails and bytes 89, 100, 101 too.
    EXPECT_EQ(EncodeHistoryRecord(DecodedHistory(stored, layout), layout), stored);

    // A changed count touches its four bytes only.
    HistoryRecord record = DecodedHistory(stored, layout);
    // Sent begins at byte 96, right after this count, so a store wider than four bytes would fail
    // the comparison.
    record.Received = 7;
    HistoryBytes expected = stored;
    PutLe(expected, 92, 7, 4);
    EXPECT_EQ(EncodeHistoryRecord(record, layout), expected);

    // A changed text is stored whole: its tail no longer shows the old bytes.
    record = DecodedHistory(stored, layout);
    record.SystemName = "Hub";
    expected = stored;
    // The fill is 0 here, not 0xEE: "Hub" takes bytes 21 to 23, and bytes 24 to 50 must be cleared
    // of the old name.
    PutText(expected, 20, 30, "Hub", 0);
    EXPECT_EQ(EncodeHistoryRecord(record, layout), expected);
  }
}

// Together the four fields cover all 84 bytes, so the 0xDD marker survives only in the tails of
// the two texts.
CallerBlockBytes HandBuiltBlock() {
  CallerBlockBytes bytes{};
  bytes.fill(0xDD);
  PutText(bytes, 0, 30, "Ann Caller", 0xDD);
  PutText(bytes, 31, 40, "Springfield [28800]", 0xDD);
  const std::uint16_t address[4] = {2, 250, 10, 0};
  for (std::size_t i = 0; i < 4; ++i) PutLe(bytes, 72 + 2 * i, address[i], 2);
  PutLe(bytes, 80, 820000000, 4);
  return bytes;
}

TEST(LastCallRecordTest, CallerBlockFieldsAndCarriedBytes) {
  const CallerBlockBytes stored = HandBuiltBlock();
  const CallerBlock block = DecodeCallerBlock(stored);
  EXPECT_EQ(block.Name, "Ann Caller");
  EXPECT_EQ(block.Location, "Springfield [28800]");
  EXPECT_EQ(block.Address.Zone, 2);
  EXPECT_EQ(block.Address.Net, 250);
  EXPECT_EQ(block.Address.Node, 10);
  EXPECT_EQ(block.Address.Point, 0);
  EXPECT_EQ(block.Start, 820000000);
  // Passes only if an unchanged text keeps its old tail, since a fresh store would put zeros where
  // 0xDD stands.
  EXPECT_EQ(EncodeCallerBlock(block), stored);

  CallerBlock fresh;
  // Both texts are over their limits: 35 characters are cut to 30, ending at byte 30, and 41 are
  // cut to 40, ending at byte 71, just before the address.
  fresh.Name = std::string(35, 'N');
  fresh.Location = std::string(41, 'L');
  fresh.Start = -1;
  const CallerBlockBytes bytes = EncodeCallerBlock(fresh);
  EXPECT_EQ(bytes[0], 30);
  EXPECT_EQ(bytes[30], 'N');
  EXPECT_EQ(bytes[31], 40);
  EXPECT_EQ(bytes[71], 'L');
  for (std::size_t i = 72; i < 80; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // A start of -1 is four bytes of 0xFF, and the loop above shows that it does not spill into the
  // address.
  for (std::size_t i = 80; i < 84; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
}

TEST(LastCallRecordTest, OnlyTheLastCallBlockIsRewritten) {
  LastCallBytes stored{};
  // Gives each of the 224 bytes a different value, because 7 is odd and the values wrap at 256; a
  // remainder copied from the wrong place would be noticed. Byte 84, for example, holds 589 - 512
  // = 77.
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const CallerBlockBytes block = HandBuiltBlock();
  std::copy(block.begin(), block.end(), stored.begin());

  LastCallRecord record = DecodeLastCallRecord(stored);
  EXPECT_EQ(record.Last.Name, "Ann Caller");
  EXPECT_EQ(EncodeLastCallRecord(record), stored);

  record.Last.Name = "Bob";
  record.Last.Start = 5;
  const LastCallBytes written = EncodeLastCallRecord(record);
  // Runs from byte 84 to the end, which covers the second caller block and the bytes behind it.
  for (std::size_t i = CallerBlockSize; i < LastCallRecordSize; ++i) {
    EXPECT_EQ(written[i], stored[i]) << i;
  }
  const CallerBlock back = DecodeLastCallRecord(written).Last;
  EXPECT_EQ(back.Name, "Bob");
  // The location was not changed, so it must survive the new name and start time in the same
  // block.
  EXPECT_EQ(back.Location, "Springfield [28800]");
  EXPECT_EQ(back.Start, 5);
  // "Bob" ends at byte 3, so anything left of "Ann Caller" or its 0xDD tail would show from byte 4
  // on.
  for (std::size_t i = 4; i <= 30; ++i) EXPECT_EQ(written[i], 0) << i;  // new name's tail

  // A record made from scratch is all zeros.
  const LastCallBytes empty = EncodeLastCallRecord(LastCallRecord{});
  for (const std::uint8_t b : empty) EXPECT_EQ(b, 0);
}

}  // namespace
