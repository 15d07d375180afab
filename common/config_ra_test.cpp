#include "common/config_ra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// CONFIG.RA laid out by hand at the record's offsets.
TEST(RaConfigRecordTest, FieldsSitAtTheirOffsets) {
  RaConfigBytes bytes{};
  bytes.fill(0xCC);
  const auto put = [&](std::size_t at, const std::string& text) {
    bytes[at] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) bytes[at + 1 + i] = text[i];
  };
  put(812, "C:\\RA\\TXT");
  put(1056, "C:\\RA");
  const std::uint8_t address[8] = {2, 0, 0xFA, 0, 10, 0, 3, 0};
  std::copy(std::begin(address), std::end(address), bytes.begin() + 1178);
  put(1258, "The Nightshift");
  put(1374, "Joe Sysop");

  const RaConfigFields fields = DecodeRaConfig(bytes);
  EXPECT_EQ(fields.TextFilesDir, "C:\\RA\\TXT");
  EXPECT_EQ(fields.SystemDir, "C:\\RA");
  EXPECT_EQ(fields.Address.Zone, 2);
  EXPECT_EQ(fields.Address.Net, 250);
  EXPECT_EQ(fields.Address.Node, 10);
  EXPECT_EQ(fields.Address.Point, 3);
  EXPECT_EQ(fields.SystemName, "The Nightshift");
  EXPECT_EQ(fields.SysopName, "Joe Sysop");

  // Storing the same values back into the record changes no byte.
  EXPECT_EQ(EncodeRaConfig(fields, bytes), bytes);
  // Into a fresh record: only the fields, the rest zero.
  const RaConfigBytes fresh = EncodeRaConfig(fields);
  EXPECT_EQ(fresh[812], 9);
  EXPECT_EQ(fresh[813], 'C');
  EXPECT_EQ(fresh[822], 0);
  EXPECT_EQ(fresh[1180], 0xFA);
  EXPECT_EQ(fresh[1374], 9);
  EXPECT_EQ(fresh[1375], 'J');
  EXPECT_EQ(fresh[0], 0);
  EXPECT_EQ(fresh[6330], 0);
}

// A length byte beyond a field's width reads the field's width only: the
// record filled with letters, one length byte at a time set too large.
TEST(RaConfigRecordTest, OverLongLengthBytesReadTheFieldsWidth) {
  const struct {
    const char* Field;
    std::size_t At;
    std::size_t Width;
    std::string RaConfigFields::*Text;
  } fields[] = {
      {"text files directory", 812, 60, &RaConfigFields::TextFilesDir},
      {"system directory", 1056, 60, &RaConfigFields::SystemDir},
      {"system name", 1258, 30, &RaConfigFields::SystemName},
      {"sysop name", 1374, 35, &RaConfigFields::SysopName},
  };
  for (const auto& f : fields) {
    for (const std::uint8_t length : {std::uint8_t(f.Width + 1), std::uint8_t(255)}) {
      SCOPED_TRACE(std::string(f.Field) + ", length byte " + std::to_string(length));
      RaConfigBytes bytes{};
      bytes.fill('q');
      for (const auto& other : fields) bytes[other.At] = 0;
      bytes[f.At] = length;
      const RaConfigFields decoded = DecodeRaConfig(bytes);
      EXPECT_EQ(decoded.*f.Text, std::string(f.Width, 'q'));
    }
  }
}

}  // namespace
