/*
 * Checks both functions against one table, at each limit and at the ends of the signed range.
 */
#include "generator/mailer_nodes.h"

#include <gtest/gtest.h>

namespace {

TEST(MailerNodes, TakenWithinOneTo255) {
  const struct {
    // The value after the wrap to 16 bits: 70000 - 65536 = 4464.
    std::int16_t Written;
    int InUse;
  } cases[] = {
      {1, 1},       {2, 2},     {255, 255}, {0, 1},         {-1, 1},  // 65535
      {-25536, 1},  // 40000
      {-32768, 1},  // 32768
      {256, 255},   {4464, 255},  // 70000
      {32767, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MailerNodesInUse(c.Written), c.InUse) << c.Written;
    EXPECT_EQ(MailerNodesAsWritten(c.Written), c.InUse == c.Written) << c.Written;
  }
}

}  // namespace
