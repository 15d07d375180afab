#include "common/mailer_setup.h"

#include <gtest/gtest.h>

namespace {

// The size that names a version when the record is read is the size that
// tells the version when the installation is guessed.
TEST(MailerSetupSizeTest, SizesAndTheFrontDoorVersionTheyTell) {
  const struct {
    const char* Version;
    std::size_t Size;
    const char* Told;  // FrontDoorVersionOfSetupSize(Size)
  } cases[] = {
      {"FD202", 14779, "FD202"},
      {"FD21x", 14699, "FD21x"},
      {"FD220", 14699, "FD21x"},
      {"IM", 14699, "FD21x"},
      {"None", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MailerSetupSize(c.Version), c.Size) << c.Version;
    EXPECT_EQ(FrontDoorVersionOfSetupSize(static_cast<std::int64_t>(c.Size)), c.Told) << c.Version;
  }
  for (const std::int64_t other : {-1, 14698, 14700, 14778, 14780}) {
    EXPECT_EQ(FrontDoorVersionOfSetupSize(other), "") << other;
  }
}

TEST(MailerSetupFileNameTest, FrontDoorAndInterMail) {
  EXPECT_EQ(MailerSetupFileName(true), "SETUP.FD");
  EXPECT_EQ(MailerSetupFileName(false), "FD.SYS");
}

}  // namespace
