// The record files of RemoteAccess and of the mailers, laid out here byte by
// byte from their layouts (offsets and widths written as numbers, never
// taken from the code): each is read by the generator's own readers into the
// values laid, and the fixture builders of the end-to-end tests write
// exactly these bytes from those values. So a layout that the code gets
// wrong the same way in its encoder and its decoder still fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/text.h"
#include "generator/bbs_call_record.h"
#include "generator/mailer_files.h"
#include "generator/mailer_records.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Bytes of a record file, every byte zero until laid.
struct Laid {
  std::string Bytes;

  explicit Laid(std::size_t size) : Bytes(size, '\0') {}

  void U8(std::size_t at, std::uint8_t value) { Bytes.at(at) = static_cast<char>(value); }
  void U16(std::size_t at, std::uint16_t value) {
    U8(at, static_cast<std::uint8_t>(value & 0xFF));
    U8(at + 1, static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) U8(at + i, static_cast<std::uint8_t>(value >> (8 * i)));
  }
  // A counted text: its length byte, then its characters.
  void Counted(std::size_t at, const std::string& text) {
    U8(at, static_cast<std::uint8_t>(text.size()));
    Chars(at + 1, text);
  }
  void Chars(std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) U8(at + i, static_cast<std::uint8_t>(text[i]));
  }
  void Address(std::size_t at, std::uint16_t zone, std::uint16_t net, std::uint16_t node,
               std::uint16_t point) {
    U16(at, zone);
    U16(at + 2, net);
    U16(at + 4, node);
    U16(at + 6, point);
  }
  void Date(std::size_t at, const DateTime& d) {
    U16(at, d.Year);
    U16(at + 2, d.Month);
    U16(at + 4, d.Day);
    U16(at + 6, d.Hour);
    U16(at + 8, d.Min);
    U16(at + 10, d.Sec);
  }
};

class RecordLayouts : public ::testing::Test {
 protected:
  const TempTree Temp{"vespera-layouts"};
  const fs::path Root = Temp.Root;
  const std::string Dir = Root.string() + "/";
};

// CONFIG.RA: 6331 bytes; text-files directory at 812 (at most 60), system
// directory at 1056 (60), the address at 1178, the BBS name at 1258 (30),
// the sysop's name at 1374 (35). The texts at their full widths.
TEST_F(RecordLayouts, ConfigRa) {
  const std::string textDir = "c:\\ra\\txt" + std::string(51, 't');
  const std::string systemDir = "C:\\RA\\SYS" + std::string(51, 's');
  const std::string systemName = "The Night Owl BBS" + std::string(13, 'n');
  const std::string sysopName = "Ada Sysop" + std::string(26, 'y');
  Laid laid(6331);
  laid.Counted(812, textDir);
  laid.Counted(1056, systemDir);
  laid.Address(1178, 0x0102, 0x0304, 0x0506, 0x0708);
  laid.Counted(1258, systemName);
  laid.Counted(1374, sysopName);
  WriteFileBytes(Root / "CONFIG.RA", laid.Bytes);

  RunContext run;
  ASSERT_EQ(ReadRaConfig(Dir, run), RaConfigRead);
  EXPECT_EQ(run.TextFilesPath, UpperCase(textDir) + "\\");
  EXPECT_EQ(run.SystemPath, UpperCase(systemDir) + "\\");
  EXPECT_EQ(run.SystemName, systemName);
  EXPECT_EQ(run.SysopName, sysopName);

  RaConfigFields fields;
  fields.TextFilesDir = textDir;
  fields.SystemDir = systemDir;
  fields.Address = {0x0102, 0x0304, 0x0506, 0x0708};
  fields.SystemName = systemName;
  fields.SysopName = sysopName;
  const fs::path built = Root / "built";
  fs::create_directories(built);
  EXPECT_TRUE(ReadFileBytes(WriteConfigRa(built, fields)) == laid.Bytes);
}

// MODEM.RA: 1287 bytes; the line speed, signed 32-bit, at 6.
TEST_F(RecordLayouts, ModemRa) {
  Laid laid(1287);
  laid.U32(6, 0x0001C200);  // 115200
  WriteFileBytes(Root / "MODEM.RA", laid.Bytes);

  Settings settings;
  settings.LocalBaud = -1;  // the file's speed
  RunContext run;
  run.SystemPath = Dir;
  ReadLocalSpeed(settings, run);
  EXPECT_EQ(run.LocalSpeed, 115200);

  const fs::path built = Root / "built";
  fs::create_directories(built);
  EXPECT_TRUE(ReadFileBytes(WriteModemRa(built, 115200)) == laid.Bytes);
}

// LASTCALL.BBS: records of 118 bytes; the line at 0, name at 1 (at most
// 35), handle at 37 (35), location at 73 (25), speed (16-bit) at 99, times
// called (signed 32-bit) at 101, log-on at 105 and log-off at 111 (5 each),
// flags at 117.
TEST_F(RecordLayouts, LastCallBbs) {
  const std::vector<BbsCallRecord> calls = {
      BbsCall(7, "Jo Caller" + std::string(26, 'j'), 0x3840, 0x01020304, "09:05", "10:47",
              "Springfield" + std::string(14, 'f'), 0x81, "Sparky" + std::string(29, 'k')),
      BbsCall(255, "Second", 0, -2, "23:59", "00:10", "", 0, ""),
  };
  Laid laid(2 * 118);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::size_t at = i * 118;
    const BbsCallRecord& call = calls[i];
    laid.U8(at, call.Node);
    laid.Counted(at + 1, call.Name);
    laid.Counted(at + 37, call.Handle);
    laid.Counted(at + 73, call.Location);
    laid.U16(at + 99, call.Baud);
    laid.U32(at + 101, static_cast<std::uint32_t>(call.TimesCalled));
    laid.Counted(at + 105, call.LogOn);
    laid.Counted(at + 111, call.LogOff);
    laid.U8(at + 117, call.Flags);
  }
  WriteFileBytes(Root / "LASTCALL.BBS", laid.Bytes + "stray");

  BbsCallReader reader = OpenBbsCalls(Dir + "LASTCALL.BBS");
  ASSERT_TRUE(reader.File.IsOpen());
  for (const BbsCallRecord& expected : calls) {
    BbsCallRecord call;
    ASSERT_TRUE(NextBbsCall(reader, call));
    EXPECT_EQ(call.Node, expected.Node);
    EXPECT_EQ(call.Name, expected.Name);
    EXPECT_EQ(call.Handle, expected.Handle);
    EXPECT_EQ(call.Location, expected.Location);
    EXPECT_EQ(call.Baud, expected.Baud);
    EXPECT_EQ(call.TimesCalled, expected.TimesCalled);
    EXPECT_EQ(call.LogOn, expected.LogOn);
    EXPECT_EQ(call.LogOff, expected.LogOff);
    EXPECT_EQ(call.Flags, expected.Flags);
  }
  BbsCallRecord none;
  EXPECT_FALSE(NextBbsCall(reader, none));

  const fs::path built = Root / "built";
  fs::create_directories(built);
  EXPECT_TRUE(ReadFileBytes(WriteLastCallBbs(built, calls, "stray")) == laid.Bytes + "stray");
}

// The mailers' set-up files, each one record: SETUP.FD of FrontDoor 2.02
// 14779 bytes, of 2.1x and 2.20 14699 bytes, FD.SYS of InterMail 14699
// bytes; the history directory at 9406, zero-terminated, at most 71.
TEST_F(RecordLayouts, MailerSetupFiles) {
  const struct {
    const char* Mailer;
    const char* File;
    std::size_t Size;
    std::string LogDir;
  } cases[] = {
      {"FD202", "SETUP.FD", 14779, "C:\\FD\\LOG\\"},
      {"FD21x", "SETUP.FD", 14699, "D:\\MAIL\\HISTORY\\"},
      {"FD220", "SETUP.FD", 14699, std::string(71, 'H')},
      {"IM", "FD.SYS", 14699, "C:\\IM\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mailer);
    Laid laid(c.Size);
    laid.Chars(9406, c.LogDir);
    const fs::path dir = Root / c.Mailer;
    fs::create_directories(dir / "built");
    WriteFileBytes(dir / c.File, laid.Bytes);

    RunContext run;
    ASSERT_EQ(ReadMailerSetup((dir / c.File).string(), c.Mailer, run), SetupRead);
    EXPECT_EQ(run.MailerLogDir, c.LogDir);

    const fs::path built = WriteMailerSetup(dir / "built", c.Mailer, c.LogDir);
    EXPECT_EQ(built.filename(), c.File);
    EXPECT_TRUE(ReadFileBytes(built) == laid.Bytes);
  }
}

// History files: a header record, then records of 102 bytes; the start
// (six 16-bit numbers) at 0, the address at 12, the system's name at 20 (at
// most 30), the location at 51 (at most 38 for FrontDoor 2.02, 37 for 2.1x
// and 2.20, 40 for InterMail), the call's seconds (16-bit) at 90 but for
// InterMail, received at 92 and sent at 96 (signed 32-bit), 100-101 zero.
TEST_F(RecordLayouts, HistoryFiles) {
  const struct {
    const char* Mailer;
    std::size_t LocationMax;
    bool Seconds;
  } cases[] = {
      {"FD202", 38, true},
      {"FD21x", 37, true},
      {"FD220", 37, true},
      {"IM", 40, false},
  };
  const DateTime headerDate{1996, 1, 2, 3, 4, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mailer);
    HistoryRecord call;
    call.Start = {2025, 12, 31, 23, 59, 58};
    call.Address = {0x0102, 0x0304, 0x0506, 0x0708};
    call.SystemName = "Hub" + std::string(27, 'h');
    call.Location = std::string(c.LocationMax, 'L');
    call.Seconds = c.Seconds ? 0x0A0B : 0;
    call.Received = 0x01020304;
    call.Sent = -2;
    Laid laid(2 * 102);
    laid.Date(0, headerDate);
    laid.Date(102, call.Start);
    laid.Address(102 + 12, 0x0102, 0x0304, 0x0506, 0x0708);
    laid.Counted(102 + 20, call.SystemName);
    laid.Counted(102 + 51, call.Location);
    if (c.Seconds) laid.U16(102 + 90, 0x0A0B);
    laid.U32(102 + 92, 0x01020304);
    laid.U32(102 + 96, 0xFFFFFFFE);

    const HistoryLayout layout = HistoryLayoutOf(c.Mailer);
    WriteFileBytes(Root / "laid.his", laid.Bytes);
    const std::vector<HistoryRecord> read = ReadHistoryFile(Root / "laid.his", layout);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Start, headerDate);
    EXPECT_EQ(read[1].Start, call.Start);
    EXPECT_EQ(read[1].Address, call.Address);
    EXPECT_EQ(read[1].SystemName, call.SystemName);
    EXPECT_EQ(read[1].Location, call.Location);
    EXPECT_EQ(read[1].Seconds, call.Seconds);
    EXPECT_EQ(read[1].Received, call.Received);
    EXPECT_EQ(read[1].Sent, call.Sent);

    WriteHistoryFile(Root / "built.his", layout, headerDate, {call});
    EXPECT_TRUE(ReadFileBytes(Root / "built.his") == laid.Bytes);
  }
}

// A last-call file: one record of 224 bytes whose first 84 are the last
// call: the name at 0 (at most 30), the location at 31 (40), the address at
// 72, the start (seconds since 1970, local time) at 80.
TEST_F(RecordLayouts, LastCallFile) {
  LastCallRecord record;
  record.Last.Name = "Joe Smith [2400] [NEW]" + std::string(8, 'm');
  record.Last.Location = "Springfield" + std::string(29, 'f');
  record.Last.Address = {0x0102, 0x0304, 0x0506, 0x0708};
  record.Last.Start = 0x30A1B2C3;
  Laid laid(224);
  laid.Counted(0, record.Last.Name);
  laid.Counted(31, record.Last.Location);
  laid.Address(72, 0x0102, 0x0304, 0x0506, 0x0708);
  laid.U32(80, 0x30A1B2C3);
  WriteFileBytes(Root / "LASTCALL.FD", laid.Bytes);

  const LastCallRecord read = ReadLastCallFile(Root / "LASTCALL.FD");
  EXPECT_EQ(read.Last.Name, record.Last.Name);
  EXPECT_EQ(read.Last.Location, record.Last.Location);
  EXPECT_EQ(read.Last.Address, record.Last.Address);
  EXPECT_EQ(read.Last.Start, record.Last.Start);

  WriteLastCallFile(Root / "LASTC2.FD", record);
  EXPECT_TRUE(ReadFileBytes(Root / "LASTC2.FD") == laid.Bytes);
}

}  // namespace
