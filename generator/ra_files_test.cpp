/*
 * Writes CONFIG.RA, MODEM.RA and LASTCALL.BBS into a temporary directory and checks what the
 * readers make of them, then tries the listing rule on records held in memory. The fixture's Run
 * already has that directory as SystemPath, which is where ReadLocalSpeed and LastCallBbsPath
 * look; ReadRaConfig is given Dir instead and overwrites SystemPath. Short files must raise error
 * 100, while missing or unopenable ones must come back as a status, a default speed or a reader
 * that is not open.
 */
#include "generator/ra_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/host/clock.h"
#include "common/wall_time.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class RaFilesTest : public ::testing::Test {
 protected:
  // MODEM.RA and LASTCALL.BBS are appended to SystemPath as it stands, so it must end in a
  // separator, as Dir does.
  void SetUp() override { Run.SystemPath = Dir; }

  RaConfigFields Config(const std::string& systemDir, const std::string& textDir) {
    RaConfigFields fields;
    fields.SysopName = "Joe Sysop";
    fields.SystemName = "The Nightshift";
    fields.SystemDir = systemDir;
    fields.TextFilesDir = textDir;
    return fields;
  }

  // Members are initialised in the order they stand: Root comes from Temp and Dir from Root, so
  // these three must keep their order.
  TempTree Temp{"vespera-ra"};
  fs::path Root = Temp.Root;
  // The directory as the programs write it, ending in a separator.
  std::string Dir = Root.string() + "/";
  RunContext Run;
  Settings Setup;
};

// The longest directory has 3 + 57 = 60 characters and its expected path 61, so a second cut to
// the field's width after the backslash is added would fail here.
TEST_F(RaFilesTest, NamesAreTrimmedAndDirectoriesGetOneBackslash) {
  const struct {
    std::string Stored;
    std::string Expected;
  } cases[] = {
      {"c:\\ra\\txt", "C:\\RA\\TXT\\"},
      {"C:\\RA\\TXT\\", "C:\\RA\\TXT\\"},
      {"D:", "D:"},
      {"/srv/ra/", "/SRV/RA/"},
      {"", ""},  // stays empty: names no directory, so the run stops
      // Read at the field's width; the backslash is added past it.
      {"c:\\" + std::string(57, 'x'), "C:\\" + std::string(57, 'X') + "\\"},
  };
  for (const auto& c : cases) {
    RaConfigFields fields = Config("c:\\ra", c.Stored);
    fields.SysopName = "  Joe Sysop   ";
    fields.SystemName = " The Nightshift ";
    WriteConfigRa(Root, fields);
    RunContext run;
    ASSERT_EQ(ReadRaConfig(Dir, run), RaConfigRead) << c.Stored;
    EXPECT_EQ(run.TextFilesPath, c.Expected) << c.Stored;
    EXPECT_EQ(run.SystemPath, "C:\\RA\\");
    EXPECT_EQ(run.SysopName, "Joe Sysop");
    EXPECT_EQ(run.SystemName, "The Nightshift");
  }
}

// The old values show that the fields are emptied before the file is looked for. SystemPath needs
// none, as SetUp has filled it.
TEST_F(RaFilesTest, MissingConfigEmptiesTheFields) {
  Run.SysopName = "old";
  Run.SystemName = "old";
  Run.TextFilesPath = "C:\\OLD\\";
  EXPECT_EQ(ReadRaConfig(Dir, Run), RaConfigMissing);
  EXPECT_EQ(Run.SysopName, "");
  EXPECT_EQ(Run.SystemName, "");
  EXPECT_EQ(Run.SystemPath, "");
  EXPECT_EQ(Run.TextFilesPath, "");
  // A directory named CONFIG.RA is no file either.
  fs::create_directory(Root / "CONFIG.RA");
  EXPECT_EQ(ReadRaConfig(Dir, Run), RaConfigMissing);
}

TEST_F(RaFilesTest, ConfigFoundInAnyLetterCase) {
  const fs::path file = WriteConfigRa(Root, Config("c:\\ra", "c:\\ra\\txt"));
  fs::rename(file, Root / "config.ra");
  EXPECT_EQ(ReadRaConfig(Dir, Run), RaConfigRead);
  EXPECT_EQ(Run.SysopName, "Joe Sysop");
}

TEST_F(RaFilesTest, ShortConfigIsAReadError) {
  // One byte less than a record: the file is found and opened, so the failure comes from the read
  // and is raised, not returned as a status.
  WriteFileBytes(Root / "CONFIG.RA", std::string(RaConfigRecordSize - 1, '\0'));
  EXPECT_EQ(RaisedBy([&] { ReadRaConfig(Dir, Run); }), 100);
}

// Permission bits do not hold back root, so each case calls BecomeNobody before the open.
// EXPECT_EXIT runs its statement in a child process, which leaves the test's own user unchanged.
TEST_F(RaFilesTest, UnopenableFilesAreReported) {
  fs::permissions(WriteConfigRa(Root, Config("c:\\ra", "c:\\ra\\txt")), fs::perms::none);
  // The status itself is the exit code: 2 for not openable, where a file taken for missing would
  // give 1.
  EXPECT_EXIT(
      {
        BecomeNobody();
        RunContext run;
        _exit(ReadRaConfig(Dir, run));
      },
      ::testing::ExitedWithCode(RaConfigNotOpenable), "");

  // MODEM.RA that cannot be opened reads as 38400.
  fs::permissions(WriteModemRa(Root, 57600), fs::perms::none);
  Setup.LocalBaud = -1;
  // An exit code keeps only eight bits, and 38400 and 57600 are both multiples of 256, so the
  // child compares the speed itself and exits with 0 or 1.
  EXPECT_EXIT(
      {
        BecomeNobody();
        ReadLocalSpeed(Setup, Run);
        _exit(Run.LocalSpeed == 38400 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");

  // LASTCALL.BBS that cannot be opened gives a reader that is not open.
  fs::permissions(WriteLastCallBbs(Root, {}), fs::perms::none);
  EXPECT_EXIT(
      {
        BecomeNobody();
        _exit(OpenBbsCalls(LastCallBbsPath(Run)).File.IsOpen() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A LocalBaud of 0 counts as given and beats the 57600 of the file; only a negative one lets
// MODEM.RA speak. The stored speed is not range-checked, so -5 comes through as -5.
TEST_F(RaFilesTest, LocalSpeedRule) {
  const struct {
    std::int32_t ModemSpeed;  // 0: no MODEM.RA
    std::int32_t LocalBaud;
    std::int32_t Expected;
  } cases[] = {
      {0, -1, 38400},     {57600, 0, 0},          {57600, -1, 57600},
      {57600, 28800, 28800}, {0, 115200, 115200}, {-5, -1, -5},
  };
  for (const auto& c : cases) {
    // Clears the file of the row before, or a row with ModemSpeed 0 would still find one. Removing
    // a missing file is no error.
    fs::remove(Root / "MODEM.RA");
    if (c.ModemSpeed != 0) WriteModemRa(Root, c.ModemSpeed);
    Setup.LocalBaud = c.LocalBaud;
    // No row expects 1, so a speed left unset would show.
    Run.LocalSpeed = 1;
    ReadLocalSpeed(Setup, Run);
    EXPECT_EQ(Run.LocalSpeed, c.Expected) << c.ModemSpeed << " " << c.LocalBaud;
  }
}

TEST_F(RaFilesTest, ModemSpeedSitsAtOffsetSix) {
  // The filler makes a read at a wrong offset or width give another number. Low byte first, 00 C2
  // 01 00 is 0x0001C200, that is 65536 + 49664 = 115200.
  std::string bytes(ModemRecordSize, '\x55');
  bytes[6] = '\x00';
  bytes[7] = '\xC2';
  bytes[8] = '\x01';
  bytes[9] = '\x00';  // 115200
  WriteFileBytes(Root / "modem.ra", bytes);
  Setup.LocalBaud = -1;
  ReadLocalSpeed(Setup, Run);
  EXPECT_EQ(Run.LocalSpeed, 115200);
}

TEST_F(RaFilesTest, ShortModemIsAReadError) {
  // The speed at offset 6 lies within these 100 bytes, yet the whole record of 1287 is required.
  WriteFileBytes(Root / "MODEM.RA", std::string(100, '\0'));
  Setup.LocalBaud = -1;
  EXPECT_EQ(RaisedBy([&] { ReadLocalSpeed(Setup, Run); }), 100);
}

// NextBbsCall fills the same record each time, so copies are collected. The open is checked with
// EXPECT_TRUE because the ASSERT macros need a function returning void; if it fails, the loop ends
// at once.
std::vector<BbsCallRecord> ReadAll(const std::string& path) {
  BbsCallReader reader = OpenBbsCalls(path);
  EXPECT_TRUE(reader.File.IsOpen());
  std::vector<BbsCallRecord> calls;
  BbsCallRecord call;
  while (NextBbsCall(reader, call)) calls.push_back(call);
  return calls;
}

TEST_F(RaFilesTest, LastCallersReadInOrderSkippingEmptyNamesAndStrayBytes) {
  std::vector<BbsCallRecord> stored(4);
  stored[0].Name = "First Caller";
  stored[0].Node = 1;
  stored[1].Handle = "no name";  // skipped
  stored[2].Name = "Second Caller";
  stored[2].Baud = 28800;
  stored[3].Name = "Third Caller";
  stored[3].TimesCalled = 1;
  WriteLastCallBbs(Root, stored, std::string(50, 'x'));
  // 472 bytes of records and 50 over: too few for a fifth record, so they must be ignored.
  ASSERT_EQ(fs::file_size(Root / "LASTCALL.BBS"), 4 * 118u + 50u);

  const std::vector<BbsCallRecord> calls = ReadAll(LastCallBbsPath(Run));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Name, "First Caller");
  EXPECT_EQ(calls[0].Node, 1);
  EXPECT_EQ(calls[1].Name, "Second Caller");
  EXPECT_EQ(calls[1].Baud, 28800);
  EXPECT_EQ(calls[2].Name, "Third Caller");
  EXPECT_EQ(calls[2].TimesCalled, 1);
}

// A file of several read blocks: every record in order, whatever block it
// falls in, empty names skipped on both sides of a block's end.
TEST_F(RaFilesTest, LastCallersAcrossReadBlocks) {
  // 515 records make blocks of 256, 256 and 3.
  const int total = 2 * BbsCallBlockRecords + 3;
  std::vector<BbsCallRecord> stored(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) {
    // Records 255 and 256 are the last of the first block and the first of the second, so a single
    // NextBbsCall has to skip one, load a block and skip the other.
    const bool blank = i == BbsCallBlockRecords - 1 || i == BbsCallBlockRecords;
    if (!blank) stored[static_cast<std::size_t>(i)].Name = "Caller " + std::to_string(i);
    stored[static_cast<std::size_t>(i)].TimesCalled = i;
  }
  WriteLastCallBbs(Root, stored, std::string(60, 'x'));

  const std::vector<BbsCallRecord> calls = ReadAll(LastCallBbsPath(Run));
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(total - 2));
  int expected = 0;
  for (const BbsCallRecord& call : calls) {
    // After caller 254 the next one handed out is 257.
    if (expected == BbsCallBlockRecords - 1) expected += 2;
    EXPECT_EQ(call.Name, "Caller " + std::to_string(expected));
    EXPECT_EQ(call.TimesCalled, expected);
    ++expected;
  }
}

TEST_F(RaFilesTest, LastCallersEdgeFiles) {
  EXPECT_EQ(LastCallBbsPath(Run), Dir + "LASTCALL.BBS");
  // Missing: the reader is not open and yields nothing.
  BbsCallReader missing = OpenBbsCalls(LastCallBbsPath(Run));
  EXPECT_FALSE(missing.File.IsOpen());
  BbsCallRecord call;
  EXPECT_FALSE(NextBbsCall(missing, call));
  // Empty, or shorter than one record: no callers.
  WriteLastCallBbs(Root, {});
  EXPECT_TRUE(ReadAll(LastCallBbsPath(Run)).empty());
  // One byte short of the 118 of a record.
  WriteLastCallBbs(Root, {}, std::string(117, 'x'));
  EXPECT_TRUE(ReadAll(LastCallBbsPath(Run)).empty());
}

TEST_F(RaFilesTest, RecordsAppendedDuringThePassAreRead) {
  BbsCallRecord first;
  first.Name = "Early";
  WriteLastCallBbs(Root, {first});
  BbsCallReader reader = OpenBbsCalls(LastCallBbsPath(Run));
  BbsCallRecord call;
  ASSERT_TRUE(NextBbsCall(reader, call));
  // The end is not final: NextRecord stays at 1, and the next call looks at the file's length
  // again. With the appended record the count is 2, which leaves 1 to read.
  EXPECT_FALSE(NextBbsCall(reader, call));
  BbsCallRecord late;
  late.Name = "Late";
  const BbsCallBytes bytes = EncodeBbsCallRecord(late);
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the next read.
  std::ofstream(Root / "LASTCALL.BBS", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(NextBbsCall(reader, call));
  EXPECT_EQ(call.Name, "Late");
}

TEST_F(RaFilesTest, LastCallBbsOfYesterdayIsNotDatedToday) {
  const fs::path file = WriteLastCallBbs(Root, std::vector<BbsCallRecord>(2));
  const DateTime now = CurrentDateTime();
  // Stepping back by day number also works on the first of a month or year.
  DateTime yesterday = JulianDayToDate(DateToJulianDay(now) - 1);
  yesterday.Hour = 12;
  SetFileDate(file, yesterday);
  EXPECT_FALSE(FileDatedToday(LastCallBbsPath(Run)));
  SetFileDate(file, now);
  EXPECT_TRUE(FileDatedToday(LastCallBbsPath(Run)));
}

// The sysop's name is tested last and its answer replaces that of the hidden flag: with flags 0x01
// and only IncludeSysop on, the sysop is listed; with only IncludeHidden on, not.
TEST(CallerQualifiesTest, ListingRule) {
  RunContext run;
  run.SysopName = "Joe Sysop";
  const struct {
    std::string Name;
    std::uint8_t Flags;
    bool IncludeHidden;
    bool IncludeSysop;
    bool Listed;
  } cases[] = {
      {"Ann Caller", 0x00, false, false, true},
      {"Ann Caller", 0x01, true, false, true},
      {"Ann Caller", 0x01, false, false, false},
      {"Ann Caller", 0x01, false, true, false},
      {"Ann Caller", 0xFE, false, false, true},  // only bit 0 hides
      {"Ann Caller", 0xFF, false, false, false},
      {"Joe Sysop", 0x00, true, false, false},
      {"Joe Sysop", 0x00, true, true, true},
      {"JOE SYSOP", 0x00, true, false, false},   // same letters in other case
      {"joe sysop", 0x00, true, true, true},
      {"Joe Sysop ", 0x00, true, false, true},   // an extra blank is someone else
      {"Joe  Sysop", 0x00, true, false, true},
      {"Joe Sysop", 0x01, false, true, true},    // the sysop, hidden, still listed
      {"Joe Sysop", 0x01, true, false, false},
      {"", 0x00, true, true, false},             // no name: no caller
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.IncludeHidden = c.IncludeHidden;
    settings.IncludeSysop = c.IncludeSysop;
    BbsCallRecord call;
    call.Name = c.Name;
    call.Flags = c.Flags;
    EXPECT_EQ(CallerQualifies(call, settings, run), c.Listed)
        << "'" << c.Name << "' flags " << int(c.Flags) << " hidden " << c.IncludeHidden
        << " sysop " << c.IncludeSysop;
  }
}

// IncludeSysop is left as Settings starts it, and the second expectation needs it off: false then
// means the name matched the sysop's, true that it did not. Each hex escape ends at the r or R,
// which is no hex digit.
TEST(CallerQualifiesTest, FoldsOnlyTheLettersAToZ) {
  RunContext run;
  run.SysopName = "J\x81rgen";  // u with diaeresis, code page 437
  Settings settings;
  BbsCallRecord call;
  call.Name = "J\x9Argen";  // its capital is not folded
  EXPECT_TRUE(CallerQualifies(call, settings, run));
  call.Name = "j\x81RGEN";
  EXPECT_FALSE(CallerQualifies(call, settings, run));
}

}  // namespace
