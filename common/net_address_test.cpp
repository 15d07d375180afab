/*
 * Checks formatting, parsing and comparison of addresses through tables, calls that build on each
 * other, and a round trip from value to text and back. Address builds the values, and Show turns a
 * parsed result into text with all four numbers, so that a mismatch shows the whole address. In
 * the table and the round trip the result starts with numbers that are not expected, which exposes
 * a field the parser leaves unfilled.
 */
#include "common/net_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

NetAddress Address(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point = 0) {
  return NetAddress{zone, net, node, point};
}

// Writes the point even when it is 0 and does not use FormatNetAddress, so the parser checks do
// not depend on the formatter.
std::string Show(const NetAddress& a) {
  return std::to_string(a.Zone) + ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node) + "." +
         std::to_string(a.Point);
}

TEST(NetAddressFormat, PointShownOnlyWhenNotZero) {
  EXPECT_EQ(FormatNetAddress(Address(2, 250, 10)), "2:250/10");
  EXPECT_EQ(FormatNetAddress(Address(2, 250, 10, 3)), "2:250/10.3");
  EXPECT_EQ(FormatNetAddress(Address(0, 0, 0)), "0:0/0");
  EXPECT_EQ(FormatNetAddress(Address(65535, 65535, 65535, 65535)), "65535:65535/65535.65535");
}

TEST(NetAddressParse, MissingPartsComeFromTheDefaults) {
  // The default point of 3 proves that a point is not inherited: "300" must give 2:250/300 with
  // point 0.
  const NetAddress defaults = Address(2, 250, 10, 3);
  struct Case {
    std::string text;
    NetAddress expected;
    bool valid;
  } cases[] = {
      {"1:100/200", Address(1, 100, 200), true},
      {"1:100/200.7", Address(1, 100, 200, 7), true},
      {"1:100/200.0@fidonet", Address(1, 100, 200), true},
      {"1:100/200@fidonet.org", Address(1, 100, 200), true},
      {"300", Address(2, 250, 300), true},
      {"251/300", Address(2, 251, 300), true},
      {".5", Address(2, 250, 10, 5), true},
      {"", Address(2, 250, 10), true},
      {"   ", Address(2, 250, 10), true},
      {"x:100/200", Address(0, 100, 200), false},
      {":100/200", Address(0, 100, 200), false},
      {"1:/200", Address(1, 0, 200), false},
      {"1:100/2x0", Address(1, 100, 0), false},
      {"1:100/200.x", Address(1, 100, 200), true},
      {"1:100/200.", Address(1, 100, 200), true},
      {"1:70000/1", Address(1, 4464, 1), true},
      {" 1 : 100 / 200 . 7 ", Address(1, 100, 200, 7), true},
      {"$a:$ff/+3.-1", Address(10, 255, 3, 65535), true},
      {"1:99999999999/1", Address(1, 0, 1), false},
      {"3:", Address(3, 250, 10), true},
      {"@domain", Address(2, 250, 10), true},
  };
  // Two oversized nets behave differently: 70000 is a valid number and is cut to 4464, while
  // 99999999999 does not fit 32 bits and gives 0 and false.
  for (const auto& c : cases) {
    NetAddress result = Address(9, 9, 9, 9);
    EXPECT_EQ(ParseNetAddress(c.text, defaults, result), c.valid) << "[" << c.text << "]";
    EXPECT_EQ(Show(result), Show(c.expected)) << "[" << c.text << "]";
  }
}

TEST(NetAddressParse, DefaultsMayBeTheResultItself) {
  NetAddress address = Address(2, 250, 10, 3);
  // Without a separator "20" is the node; zone and net stay, and the point drops from 3 to 0.
  EXPECT_TRUE(ParseNetAddress("20", address, address));
  EXPECT_EQ(Show(address), Show(Address(2, 250, 20)));
  EXPECT_TRUE(ParseNetAddress("5:7/1.2", address, address));
  EXPECT_EQ(Show(address), Show(Address(5, 7, 1, 2)));
  // The bad net "q" becomes 0, nothing behind the slash keeps node 1 from the call before, and the
  // point falls from 2 to 0.
  EXPECT_FALSE(ParseNetAddress("q/", address, address));
  EXPECT_EQ(Show(address), Show(Address(5, 0, 1)));
}

TEST(NetAddressParse, FormattedTextParsesBack) {
  const NetAddress values[] = {Address(2, 250, 10), Address(1, 2, 3, 4), Address(65535, 65535, 65535, 65535),
                               Address(0, 0, 0)};
  for (const auto& value : values) {
    NetAddress back = Address(7, 7, 7, 7);
    // No 9 from the defaults may get through: the formatted text names zone, net and node, and a
    // point it omits is read as 0.
    EXPECT_TRUE(ParseNetAddress(FormatNetAddress(value), Address(9, 9, 9, 9), back));
    EXPECT_TRUE(SameNetAddress(back, value)) << FormatNetAddress(value);
  }
}

TEST(NetAddressCompare, EveryFieldCounts) {
  const NetAddress base = Address(1, 2, 3, 0);
  EXPECT_TRUE(SameNetAddress(base, Address(1, 2, 3, 0)));
  // Each of these four differs from base in one field, so a comparison missing from SameNetAddress
  // would fail one of them.
  EXPECT_FALSE(SameNetAddress(base, Address(1, 2, 3, 1)));
  EXPECT_FALSE(SameNetAddress(base, Address(1, 2, 4, 0)));
  EXPECT_FALSE(SameNetAddress(base, Address(1, 3, 3, 0)));
  EXPECT_FALSE(SameNetAddress(base, Address(2, 2, 3, 0)));
}

}  // namespace
