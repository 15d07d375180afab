/*
 * Checks the open-mode byte of the five share modes on both sides of DOS 3.00, and that the access
 * read back from the byte is the same with or without the sharing bits.
 */
#include "common/host/share_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenModeByteTest, SharingBytesFromDosThreeOnAccessOnlyBefore) {
  // Versions are major times 100 plus minor, so 622 is 6.22 and 211 is 2.11.
  const struct {
    int Mode;
    std::uint8_t Dos622;
    std::uint8_t Dos211;
  } cases[] = {
      {ReadDenyWrite, 0x20, 0}, {WriteDenyAll, 0x11, 1}, {Compatible, 2, 2},
      {ReadDenyNone, 0x40, 0},  {WriteDenyNone, 0x41, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenModeByte(c.Mode, 622), c.Dos622) << c.Mode;
    EXPECT_EQ(OpenModeByte(c.Mode, 211), c.Dos211) << c.Mode;
    // 300 is the lowest version that gets the sharing bits.
    EXPECT_EQ(OpenModeByte(c.Mode, 300), c.Dos622) << c.Mode;
  }
}

TEST(AccessOfTest, AccessBitsOfEveryModeByte) {
  const struct {
    int Mode;
    FileAccess Access;
  } cases[] = {
      {ReadDenyWrite, FileAccess::Read}, {ReadDenyNone, FileAccess::Read},
      {WriteDenyAll, FileAccess::Write}, {WriteDenyNone, FileAccess::Write},
      {Compatible, FileAccess::ReadWrite},
  };
  for (const auto& c : cases) {
    // The mask 0x07 drops the sharing part: 0x41 gives 1, write, and 0x40 gives 0, read.
    EXPECT_EQ(AccessOf(OpenModeByte(c.Mode, 700)), c.Access) << c.Mode;
    EXPECT_EQ(AccessOf(OpenModeByte(c.Mode, 200)), c.Access) << c.Mode;
  }
}

}  // namespace
