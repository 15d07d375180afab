#include "generator/last_call_import.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/host/clock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/held_lock.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Record bytes spelled out field by field from the mailer's layouts.
struct Spelled {
  // Sized once by the constructor; the setters write through at(), so a field that reaches past
  // the end of the record throws instead of growing it.
  Bytes Data;

  // With the default fill of 0, bytes that no setter names are expected to be zero in the file.
  explicit Spelled(std::size_t size, std::uint8_t fill = 0) : Data(size, fill) {}
  // Starts from finished record bytes, for a record that differs from another in one field.
  explicit Spelled(Bytes data) : Data(std::move(data)) {}

  // Low byte first, whatever the host's byte order: 1200 is 0x04B0 and is stored as B0 04.
  Spelled& U16(std::size_t at, std::uint16_t value) {
    Data.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    Data.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
    return *this;
  }
  Spelled& I32(std::size_t at, std::int32_t value) {
    // The shifts work on the unsigned bit pattern, so a negative value is spelled in two's
    // complement.
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) Data.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
    return *this;
  }
  // A counted text of at most max characters: length, text, then `tail`.
  Spelled& Text(std::size_t at, std::size_t max, std::string_view text, std::uint8_t tail = 0) {
    // The field takes max + 1 bytes: at 20 with max 30 it covers 20 to 50, and the next field
    // starts at 51. A text longer than max would leave a length byte that counts characters not
    // written.
    Data.at(at) = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < max; ++i) {
      Data.at(at + 1 + i) = i < text.size() ? static_cast<std::uint8_t>(text[i]) : tail;
    }
    return *this;
  }
  // Four words, 8 bytes: at offset 72 of a caller block they end at 79, just before the start time
  // at 80.
  Spelled& Address(std::size_t at, std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                   std::uint16_t point) {
    return U16(at, zone).U16(at + 2, net).U16(at + 4, node).U16(at + 6, point);
  }
  // Six words, 12 bytes, which is why the address of a history record follows at offset 12.
  Spelled& Date(std::size_t at, const DateTime& d) {
    return U16(at, d.Year).U16(at + 2, d.Month).U16(at + 4, d.Day).U16(at + 6, d.Hour)
        .U16(at + 8, d.Min).U16(at + 10, d.Sec);
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The file's bytes, to compare with spelled records.
Bytes ReadRaw(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file);
  // Turns each char into an unsigned byte, so that values above 127, such as the 0xEE filler,
  // compare equal to the spelled ones.
  return Bytes(bytes.begin(), bytes.end());
}

// Ten minutes after the default caller's 10:20 log-off. The odd 17 seconds would show up in the
// files if call times took over the clock's seconds, which have to be 0.
constexpr DateTime MidMorning{1996, 1, 3, 10, 30, 17};

// Seconds since 1970 on the local clock of the times used below.
constexpr std::int32_t Jan3At1000 = 820663200;
// Ten minutes before midnight: 3 January begins at 820627200, and 600 less is this value.
constexpr std::int32_t Jan2At2350 = 820626600;
constexpr std::int32_t Jan3At1058 = 820666680;
// Earlier than the calls imported below, even the two that are dated 2 January, so a file with
// this start lets them through the check for a later call.
constexpr std::int32_t StoredStart = 820600000;  // 1996-01-02 16:26:40

// A last-call file as the mailer left it: an older call in the first block,
// with stray bytes behind its texts, and bytes 84-223 that the import must
// carry.
Bytes StoredLastCall(std::int32_t start = StoredStart) {
  Spelled record(LastCallRecordSize);
  for (std::size_t i = CallerBlockSize; i < LastCallRecordSize; ++i) {
    // Neighbouring bytes differ (byte 84 is 47, byte 85 is 84), so a carried byte that is shifted
    // or zeroed is noticed.
    record.Data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
  // The 0xEE bytes behind the texts have to be gone after an import, since the new block is
  // expected to have zeros there; leaving them would mean that only the text itself was
  // overwritten.
  record.Text(0, 30, "Old Caller [2400]", 0xEE)
      .Text(31, 40, "Elsewhere", 0xEE)
      .Address(72, 2, 280, 9, 0)
      .I32(80, start);
  return record.Data;
}

// A history file with its header and one mail call of the mailer's own.
Bytes StoredHistory() {
  // Two whole records, so a history that gained one call is 3 * HistoryRecordSize long. The
  // patterned second record also differs from what the tests import, so the first append is never
  // taken for one already there.
  Spelled header(HistoryRecordSize);
  header.Date(0, DateTime{1995, 12, 1, 8, 0, 0});
  Spelled mail(HistoryRecordSize);
  for (std::size_t i = 0; i < HistoryRecordSize; ++i) {
    mail.Data[i] = static_cast<std::uint8_t>(i * 13 + 5);
  }
  return Concat({header.Data, mail.Data});
}

// The first caller block as the import writes it.
Bytes NewCallerBlock(std::string_view name, std::string_view location, std::int32_t start,
                     std::uint16_t node) {
  // The four fields fill the block without a gap: name at 0 to 30, location at 31 to 71, address
  // at 72 to 79, start at 80 to 83. Zone 2, net 280 and point 0 are fixed because the fixture's
  // addresses use them.
  Spelled block(CallerBlockSize);
  block.Text(0, 30, name).Text(31, 40, location).Address(72, 2, 280, node, 0).I32(80, start);
  return block.Data;
}

// The expected last-call file after an import: the block covers the first bytes of the copy and
// the rest stays as passed in. The record must be at least as long as the block.
Bytes WithFirstBlock(Bytes record, const Bytes& block) {
  std::copy(block.begin(), block.end(), record.begin());
  return record;
}

// The default times are 20 minutes apart, which gives the 1200 seconds that the expected history
// records hold. The handle differs from the names used, so it would be noticed in an imported
// name.
BbsCallRecord Caller(std::string name, std::uint16_t baud, std::int32_t timesCalled,
                     std::string logOn = "10:00", std::string logOff = "10:20") {
  BbsCallRecord call;
  call.Node = 1;
  call.Name = std::move(name);
  call.Handle = "Joey";
  call.Location = "Springfield, IL";
  call.Baud = baud;
  call.TimesCalled = timesCalled;
  call.LogOn = std::move(logOn);
  call.LogOff = std::move(logOff);
  return call;
}

// Gives a test a temporary folder, settings with both imports on, and a run context with one
// caller ready to import. Run.Now is not set here: a test has to fix the clock and assign it
// before it scans or imports, because dates are worked out from it.
class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMailer(MailerFd202);
    Set.RA_To_Mailer_Import = true;
    Set.Fax_To_Mailer_Import = true;
    Set.SystemAddress = NetAddress{2, 280, 1, 0};
    // One folder plays both the mailer's and the BBS's directory. Paths are made by plain joining
    // of strings, which is why Dir ends in a slash.
    Run.MailerLogDir = Dir;
    Run.SystemPath = Dir;
    Run.SysopName = "Sam Sysop";
    Run.ImportNode = 1;
    Run.LocalSpeed = 28800;
    Run.LastCaller = Caller("Joe Smith", 2400, 5);
    Run.LastCallerCount = 1;
  }
  void UseMailer(std::uint8_t mailer) { SetMailerSoftware(Set, mailer); }

  // The console is new for each call but writes to the fixture's streams, so output adds up over
  // several imports until a test empties Progress.
  ImportOutcome Import(const std::string& lastCallName, ImportKind kind) {
    Console console = PlainConsole(Progress, Errors);
    return ImportLastCall(Dir + lastCallName, kind, Set, Run, console);
  }

  // Declared before Root and Dir because members are initialised in this order and those two are
  // derived from it.
  TempTree Temp{"vespera-import"};
  fs::path Root = Temp.Root;
  std::string Dir = Root.string() + "/";
  Settings Set;
  RunContext Run;
  std::ostringstream Progress;
  std::ostringstream Errors;
};

// --- Call times -----------------------------------------------------------

TEST(ImportCallTimesTest, DatesTheCallByTheClock) {
  // In the rows with bad numbers each part falls back on its own. For "10:2x" at 10:30:17 the hour
  // 10 is read and the minute stays 30, giving 10:30; for "24:05" the hour 24 is above 23 and
  // stays 10 while the minute 5 is taken, giving 10:05.
  const struct {
    const char* Start;
    const char* End;
    DateTime Now;
    DateTime ExpectedStart;
    DateTime ExpectedEnd;
  } cases[] = {
      // Both today.
      {"10:00", "10:20", {1996, 1, 3, 10, 30, 17}, {1996, 1, 3, 10, 0, 0}, {1996, 1, 3, 10, 20, 0}},
      // Crossing midnight: the start is yesterday.
      {"23:50", "00:10", {1996, 1, 3, 0, 15, 5}, {1996, 1, 2, 23, 50, 0}, {1996, 1, 3, 0, 10, 0}},
      // Ended before midnight, imported after: both yesterday, the start
      // on its end's day, not after it.
      {"23:30", "23:50", {1996, 1, 3, 0, 10, 0}, {1996, 1, 2, 23, 30, 0}, {1996, 1, 2, 23, 50, 0}},
      // The same over a leap day and over the turn of the year.
      {"23:55", "23:58", {1996, 3, 1, 0, 5, 0}, {1996, 2, 29, 23, 55, 0}, {1996, 2, 29, 23, 58, 0}},
      {"23:50", "00:10", {1996, 1, 1, 0, 15, 0}, {1995, 12, 31, 23, 50, 0}, {1996, 1, 1, 0, 10, 0}},
      // An end that is now, to the minute, is today.
      {"10:00", "10:30", {1996, 1, 3, 10, 30, 59}, {1996, 1, 3, 10, 0, 0}, {1996, 1, 3, 10, 30, 0}},
      // Unreadable numbers and numbers that are no clock time keep now's.
      {"ab:cd", "10:2x", {1996, 1, 3, 10, 30, 17}, {1996, 1, 3, 10, 30, 0}, {1996, 1, 3, 10, 30, 0}},
      {"25:70", "", {1996, 1, 3, 10, 30, 17}, {1996, 1, 3, 10, 30, 0}, {1996, 1, 3, 10, 30, 0}},
      {"09:99", "24:05", {1996, 1, 3, 10, 30, 17}, {1996, 1, 3, 9, 30, 0}, {1996, 1, 3, 10, 5, 0}},
  };
  for (const auto& c : cases) {
    // A Moment holds the local time and the host time of one instant, so both are made from the
    // same row value. Seconds is not compared here; the length is checked through the history
    // records of the import tests.
    const ImportTimes times = ImportCallTimes(c.Start, c.End, Moment{c.Now, HostTimeOf(c.Now)});
    EXPECT_EQ(times.Start, c.ExpectedStart) << c.Start << " to " << c.End;
    EXPECT_EQ(times.End, c.ExpectedEnd) << c.Start << " to " << c.End;
  }
}

// --- Caller names -----------------------------------------------------------

TEST(ImportCallerNameTest, MarksSpeedAndFirstCall) {
  // The cut is applied after each mark, which the last row shows: "Alexandra Montgomery" has 20
  // characters, " [9600]" makes 27, and " [NEW]" would make 33, so three of its characters are
  // left.
  const struct {
    std::string Name;
    std::uint16_t Baud;
    std::int32_t TimesCalled;
    bool MaskLocal;
    std::int32_t LocalSpeed;
    std::string Expected;
  } cases[] = {
      {"Joe Smith", 0, 3, true, 28800, "Joe Smith [28800]"},
      {"Joe Smith", 0, 3, false, 28800, "Joe Smith [LOCAL]"},
      // The local speed as the callers bulletin shows it, all 32 bits.
      {"Joe Smith", 0, 3, true, 115200, "Joe Smith [115200]"},
      {"Joe Smith", 0, 3, true, 0, "Joe Smith [LOCAL]"},
      {"Joe Smith", 2400, 1, true, 28800, "Joe Smith [2400] [NEW]"},
      {"Joe Smith", 57600, 2, false, 28800, "Joe Smith [57600]"},
      // 26 characters: " [" and two digits fill the 30, the rest is lost.
      {"Abcdefghijklmnopqrstuvwxyz", 14400, 1, true, 0, "Abcdefghijklmnopqrstuvwxyz [14"},
      // A name longer than 30 keeps its first 30 and no mark.
      {"Bartholomew Fitzgerald-Smithson", 2400, 1, true, 0, "Bartholomew Fitzgerald-Smithso"},
      // The speed mark fits, the first-call mark is cut.
      {"Alexandra Montgomery", 9600, 1, true, 0, "Alexandra Montgomery [9600] [N"},
  };
  for (const auto& c : cases) {
    // Fresh settings for each row, so MaskLocal is the one switch that differs between them.
    Settings settings;
    settings.MaskLocal = c.MaskLocal;
    BbsCallRecord call = Caller(c.Name, c.Baud, c.TimesCalled);
    EXPECT_EQ(ImportCallerName(call, settings, c.LocalSpeed), c.Expected) << c.Name;
  }
}

TEST(ImportCallerNameTest, TheHandleIsNeverUsed) {
  Settings settings;
  // The switch for handles is on and the handle is unlike the name, so its use would change the
  // result.
  settings.UseHandles = true;
  BbsCallRecord call = Caller("Joe Smith", 2400, 4);
  call.Handle = "Zorro";
  EXPECT_EQ(ImportCallerName(call, settings, 0), "Joe Smith [2400]");
}

// --- History record ---------------------------------------------------------

TEST(ImportHistoryRecordTest, LocationWidthAndLengthFieldPerLayout) {
  // The location is 40 characters long, the widest a layout keeps, so the cut to 38 and to 37 can
  // be seen. Its digits repeat in tens and tell where it was cut.
  CallerBlock block;
  block.Name = "HEADOFFICE [FAX]";
  block.Location = "0123456789012345678901234567890123456789";  // 40
  block.Address = NetAddress{2, 280, 1, 0};
  block.Start = Jan3At1058;
  const struct {
    HistoryLayout Layout;
    std::size_t LocationMax;
    bool LengthField;
  } cases[] = {
      {HistoryLayout::Fd202, 38, true},
      {HistoryLayout::Fd21x, 37, true},
      {HistoryLayout::InterMail, 40, false},
  };
  for (const auto& c : cases) {
    Spelled expected(HistoryRecordSize);
    // The location starts at 51. With 38 characters it ends at 89, right before the length at 90;
    // with InterMail's 40 it runs through 91 and covers the place where the other layouts keep the
    // length.
    expected.Date(0, DateTime{1996, 1, 3, 10, 58, 0})
        .Address(12, 2, 280, 1, 0)
        .Text(20, 30, block.Name)
        .Text(51, c.LocationMax, block.Location.substr(0, c.LocationMax));
    // The low 16 bits of the length: 70000 seconds leave 4464.
    if (c.LengthField) expected.U16(90, 4464);
    // The same layout goes to both steps, since one cuts the location by it and the other places
    // the fields by it.
    const HistoryBytes bytes =
        EncodeHistoryRecord(ImportHistoryRecord(block, 70000, c.Layout), c.Layout);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected.Data) << c.LocationMax;
  }
}

// --- Last-caller scan -------------------------------------------------------

TEST_F(ImportTest, ScanTakesTheLastQualifyingCallerOfToday) {
  const ClockOverride clock(MidMorning);
  // Taken after the clock is fixed; the scan compares the file's date with this day, not with the
  // real one.
  Run.Now = CurrentMoment();
  Set.IncludeHidden = false;
  BbsCallRecord hidden = Caller("Hidden Harry", 9600, 7);
  // This flag makes the caller a hidden one, which the first scan leaves out and the second one
  // takes.
  hidden.Flags = 0x01;
  BbsCallRecord local = Caller("Local Lou", 0, 2);
  local.Node = 3;
  // The sysop is spelled in capitals here and as "Sam Sysop" in the run context, so matching must
  // not depend on case. The last record has no name and must not count in either scan.
  const std::vector<BbsCallRecord> calls = {Caller("Joe Smith", 2400, 5), local,
                                            Caller("SAM SYSOP", 0, 90), hidden,
                                            BbsCallRecord{}};
  // The date is set after the file is written, since writing stamps it with the host's time and
  // the scan would then find it not written today.
  SetFileDate(WriteLastCallBbs(Root, calls), DateTime{1996, 1, 3, 9, 0, 0});

  // Removes the fixture's caller, so that the one found afterwards must come from the file.
  Run.LastCaller = BbsCallRecord{};
  EXPECT_EQ(ScanLastCaller(Set, Run), ScanOutcome::Scanned);
  // Joe Smith and Local Lou count; the sysop, the hidden caller and the record without a name do
  // not.
  EXPECT_EQ(Run.LastCallerCount, 2);
  EXPECT_EQ(Run.LastCaller.Name, "Local Lou");
  EXPECT_EQ(Run.LastCaller.Node, 3);
  // Stored as read: the import, not the scan, marks the local speed.
  EXPECT_EQ(Run.LastCaller.Baud, 0);

  // With the sysop and the hidden included, the hidden caller is last.
  Set.IncludeSysop = true;
  Set.IncludeHidden = true;
  EXPECT_EQ(ScanLastCaller(Set, Run), ScanOutcome::Scanned);
  // Four and not six: the second scan counts from 0 again. The record without a name is still left
  // out.
  EXPECT_EQ(Run.LastCallerCount, 4);
  EXPECT_EQ(Run.LastCaller.Name, "Hidden Harry");
}

TEST_F(ImportTest, ScanFindsNoCallerUnlessWrittenToday) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  // A count left from before must go back to 0 even when there is no file to read.
  Run.LastCallerCount = 9;
  EXPECT_EQ(ScanLastCaller(Set, Run), ScanOutcome::NotToday);  // missing
  EXPECT_EQ(Run.LastCallerCount, 0);

  const fs::path file = WriteLastCallBbs(Root, {Caller("Joe Smith", 2400, 5)});
  // One minute before today begins: the calendar day decides, not the age of the file.
  SetFileDate(file, DateTime{1996, 1, 2, 23, 59, 0});
  Run.LastCallerCount = 9;
  Run.LastCaller = BbsCallRecord{};
  EXPECT_EQ(ScanLastCaller(Set, Run), ScanOutcome::NotToday);
  EXPECT_EQ(Run.LastCallerCount, 0);
  EXPECT_EQ(Run.LastCaller.Name, "");

  // Today, but nobody qualifies: no caller left behind.
  WriteLastCallBbs(Root, {Caller("Sam Sysop", 0, 90)});
  // The first moment of today already counts as today.
  SetFileDate(file, DateTime{1996, 1, 3, 0, 0, 0});
  // Nobody in the file qualifies, so this caller would survive if the scan did not clear the name
  // before reading; a later import would then log the wrong person.
  Run.LastCaller = Caller("Stale Steve", 2400, 3);
  EXPECT_EQ(ScanLastCaller(Set, Run), ScanOutcome::Scanned);
  EXPECT_EQ(Run.LastCallerCount, 0);
  EXPECT_EQ(Run.LastCaller.Name, "");
}

TEST_F(ImportTest, ScanReportsAnUnopenableLastCallersFile) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  const fs::path file = WriteLastCallBbs(Root, {Caller("Joe Smith", 2400, 5)});
  SetFileDate(file, DateTime{1996, 1, 3, 9, 0, 0});
  fs::permissions(file, fs::perms::none);
  // The scan runs in the child process of EXPECT_EXIT, so giving up privileges does not affect the
  // other tests, and the exit code carries the outcome back. A superuser could open the file in
  // spite of its permissions.
  EXPECT_EXIT(
      {
        BecomeNobody();
        _exit(static_cast<int>(ScanLastCaller(Set, Run)));
      },
      ::testing::ExitedWithCode(static_cast<int>(ScanOutcome::LastCallsFail)), "");
}

// --- The import into each mailer's files --------------------------------------

TEST_F(ImportTest, CallerImportRewritesTheNodesFilesOfEachMailer) {
  // A row names the two files of the node to import into, and for mailers with several nodes also
  // the files of another node, which must stay as they are.
  const struct {
    const char* Label;
    std::uint8_t Mailer;
    std::int16_t Node;
    const char* LastCallName;
    const char* HistoryName;
    std::vector<const char*> Untouched;  // other nodes' files
    std::uint16_t Baud;
    std::int32_t TimesCalled;
    bool MaskLocal;
    std::int32_t LocalSpeed;
    const char* Name;
    std::size_t LocationMax;
    bool LengthField;
    bool StrayHistoryBytes;
  } cases[] = {
      {"FD202 single node", MailerFd202, 1, "LASTCALL.FD", "INBOUND.HIS", {},
       2400, 5, true, 28800, "Joe Smith [2400]", 38, true, false},
      {"FD220 node 2", MailerFd220, 2, "LASTC2.FD", "INB2.HIS", {"LASTC1.FD", "INB1.HIS"},
       0, 1, true, 115200, "Joe Smith [115200] [NEW]", 37, true, false},
      {"InterMail node 1", MailerIm, 1, "LASTCALL.IM", "INBOUND.HIS",
       {"LASTCALL.003", "INBOUND.003"}, 0, 3, false, 28800, "Joe Smith [LOCAL]", 40, false,
       false},
      // A half record at the end of the history (a write the mailer never
      // finished) is overwritten: the new record follows the last whole one.
      {"InterMail node 3", MailerIm, 3, "LASTCALL.003", "INBOUND.003",
       {"LASTCALL.IM", "INBOUND.HIS"}, 14400, 2, true, 28800, "Joe Smith [14400]", 40, false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // The rows reuse names, for example INBOUND.HIS as target in one and as another node's file in
    // the next, so the folder is emptied between them.
    for (const auto& entry : fs::directory_iterator(Root)) fs::remove_all(entry.path());
    const ClockOverride clock(MidMorning);
    Run.Now = CurrentMoment();
    UseMailer(c.Mailer);
    Set.MaskLocal = c.MaskLocal;
    Run.ImportNode = c.Node;
    Run.LocalSpeed = c.LocalSpeed;
    Run.LastCaller = Caller("Joe Smith", c.Baud, c.TimesCalled);
    Run.LastCaller.Node = static_cast<std::uint8_t>(c.Node);

    WriteFileBytes(Root / c.LastCallName, StoredLastCall());
    Bytes history = StoredHistory();
    // The 50 extra bytes leave the size no multiple of a record. The append looks again after 25
    // pauses of 20 ms, half a second in total, and then writes at the end of the second record, so
    // this row takes that long.
    if (c.StrayHistoryBytes) history.insert(history.end(), 50, 0x5A);
    WriteFileBytes(Root / c.HistoryName, history);
    // The other files get valid contents, so an import that picked the wrong node would succeed
    // and be seen as a changed file.
    for (const char* other : c.Untouched) {
      WriteFileBytes(Root / other, std::string_view(other).starts_with("LASTC") ? StoredLastCall()
                                                                           : StoredHistory());
    }

    Progress.str("");
    EXPECT_EQ(Import(c.LastCallName, ImportCaller), ImportOutcome::Imported);
    EXPECT_EQ(Progress.str(), "Adding last RA Caller to Caller Log\n");

    // Checks two things at once: the first block is new down to its zero padding, and the bytes
    // behind it are carried unchanged.
    EXPECT_EQ(ReadRaw(Root / c.LastCallName),
              WithFirstBlock(StoredLastCall(),
                             NewCallerBlock(c.Name, "Springfield, IL", Jan3At1000, 1)));

    Spelled added(HistoryRecordSize);
    added.Date(0, DateTime{1996, 1, 3, 10, 0, 0})
        .Address(12, 2, 280, 1, 0)
        .Text(20, 30, c.Name)
        .Text(51, c.LocationMax, "Springfield, IL");
    // 10:00 to 10:20 is 1200 seconds. For InterMail the two bytes stay zero, as they belong to the
    // padding of the short location.
    if (c.LengthField) added.U16(90, 1200);
    // In the row with stray bytes this also shows that they are gone, since the new record begins
    // where they began.
    EXPECT_EQ(ReadRaw(Root / c.HistoryName), Concat({StoredHistory(), added.Data}));

    for (const char* other : c.Untouched) {
      EXPECT_EQ(ReadRaw(Root / other), std::string_view(other).starts_with("LASTC")
                                           ? StoredLastCall()
                                           : StoredHistory())
          << other;
    }
  }
}

TEST_F(ImportTest, CallCrossingMidnightStartsYesterday) {
  const ClockOverride clock(DateTime{1996, 1, 3, 0, 15, 40});
  Run.Now = CurrentMoment();
  // The end, 00:10, has already passed at 00:15:40 and is dated today; 23:50 on the same day would
  // come after it, so the start moves to 2 January. The length is still 10 + 10 minutes, 1200
  // seconds.
  Run.LastCaller = Caller("Night Owl", 28800, 12, "23:50", "00:10");
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());

  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);

  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"),
            WithFirstBlock(StoredLastCall(),
                           NewCallerBlock("Night Owl [28800]", "Springfield, IL", Jan2At2350, 1)));
  Spelled added(HistoryRecordSize);
  added.Date(0, DateTime{1996, 1, 2, 23, 50, 0})
      .Address(12, 2, 280, 1, 0)
      .Text(20, 30, "Night Owl [28800]")
      .Text(51, 38, "Springfield, IL")
      .U16(90, 1200);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), Concat({StoredHistory(), added.Data}));
}

TEST_F(ImportTest, FaxImport) {
  const ClockOverride clock(DateTime{1996, 1, 3, 11, 5, 0});
  Run.Now = CurrentMoment();
  UseMailer(MailerFd21x);
  // No caller is left in the run context, so an import that took the wrong source would write an
  // empty name.
  Run.LastCaller = BbsCallRecord{};
  Run.LastCallerCount = 0;
  Run.LastFax.FaxRemoteId = "HEADOFFICE";
  Run.LastFax.FaxSummary = "14400 baud, 3 pages";
  Run.LastFax.FaxAddress = NetAddress{2, 280, 1, 0};
  Run.LastFax.FaxStart = "10:58";
  Run.LastFax.FaxFinish = "11:02";
  // 10:58 to 11:02 is 240 seconds by the clock; the different 200 shows that the length comes from
  // FaxSeconds and not from the two times.
  Run.LastFax.FaxSeconds = 200;
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());

  EXPECT_EQ(Import("LASTCALL.FD", ImportFax), ImportOutcome::Imported);
  EXPECT_EQ(Progress.str(), "Adding last FAX Call to Caller Log\n");

  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"),
            WithFirstBlock(StoredLastCall(), NewCallerBlock("HEADOFFICE [FAX]",
                                                            "14400 baud, 3 pages", Jan3At1058, 1)));
  Spelled added(HistoryRecordSize);
  added.Date(0, DateTime{1996, 1, 3, 10, 58, 0})
      .Address(12, 2, 280, 1, 0)
      .Text(20, 30, "HEADOFFICE [FAX]")
      .Text(51, 37, "14400 baud, 3 pages")
      .U16(90, 200);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), Concat({StoredHistory(), added.Data}));
}

TEST_F(ImportTest, FaxFinishedAfterMidnightIsDatedByItsFinish) {
  // Started 23:58 yesterday, finished 00:02 (a real clock time), run 00:30.
  const ClockOverride clock(DateTime{1996, 1, 3, 0, 30, 0});
  Run.Now = CurrentMoment();
  Run.LastFax.FaxRemoteId = "NIGHTFAX";
  // The finish, 00:02, lies before 00:30 and is dated today; a start at 23:58 would come after it
  // and therefore belongs to the day before.
  Run.LastFax.FaxStart = "23:58";
  Run.LastFax.FaxFinish = "00:02";
  Run.LastFax.FaxSeconds = 215;
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());

  EXPECT_EQ(Import("LASTCALL.FD", ImportFax), ImportOutcome::Imported);
  const Bytes history = ReadRaw(Root / "INBOUND.HIS");
  // Checked with ASSERT because the iterators below reach into the third record, which has to
  // exist.
  ASSERT_EQ(history.size(), 3 * HistoryRecordSize);
  // The date fills the first 12 bytes of a history record, and it is the part this test is about.
  Spelled date(12);
  date.Date(0, DateTime{1996, 1, 2, 23, 58, 0});
  EXPECT_EQ(Bytes(history.begin() + 2 * HistoryRecordSize,
                  history.begin() + 2 * HistoryRecordSize + 12),
            date.Data);
}

// A call that starts no later than the stored one writes nothing: one of
// the same start (what a second run finds after the first imported it) or
// of a later one; an earlier stored call is replaced.
TEST_F(ImportTest, OnlyACallLaterThanTheStoredOneIsImported) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  // The call started at 10:00.
  const struct {
    const char* What;
    std::int32_t Stored;
    ImportOutcome Outcome;
  } cases[] = {
      {"the same start", Jan3At1000, ImportOutcome::NotLater},
      {"a second later", Jan3At1000 + 1, ImportOutcome::NotLater},
      {"a minute earlier", Jan3At1000 - 60, ImportOutcome::Imported},
  };
  // The comparison is strict, so an equal start is not later. The row that imports must stay last:
  // the code after the loop relies on the files it leaves.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall(c.Stored));
    WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
    Progress.str("");
    EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), c.Outcome);
    if (c.Outcome == ImportOutcome::NotLater) {
      // The message is written after the comparison, so a call that is not later is passed over
      // silently.
      EXPECT_EQ(Progress.str(), "");
      EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall(c.Stored));
      EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), StoredHistory());
    }
  }

  // The same import again finds its own call stored.
  const Bytes lastCall = ReadRaw(Root / "LASTCALL.FD");
  const Bytes history = ReadRaw(Root / "INBOUND.HIS");
  // Makes sure that the loop really left an imported call behind; otherwise the repeat below would
  // prove nothing.
  ASSERT_NE(lastCall, StoredLastCall(Jan3At1000 - 60));
  Progress.str("");
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::NotLater);
  EXPECT_EQ(Progress.str(), "");
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), lastCall);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), history);
}

// A stored call that lies in the future (a clock once set wrong) is later
// than every call until then: nothing is imported, and the import says so
// in a warning, once however many imports find it.
TEST_F(ImportTest, AStoredCallInTheFutureIsWarnedOfAndNothingIsImported) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  Run.LastFax.FaxRemoteId = "HEADOFFICE";
  Run.LastFax.FaxStart = "10:20";
  Run.LastFax.FaxFinish = "10:25";
  const struct {
    const char* What;
    DateTime Stored;
    std::string Warning;  // empty: none
  } cases[] = {
      {"a day ahead", {1996, 1, 4, 10, 30, 17},
       "Warning : Last import 1996-01-04 10:30:17 in " + Dir +
           "LASTCALL.FD lies in the future; no call is imported until then\n"},
      {"ten years ahead", {2006, 1, 3, 9, 0, 0},
       "Warning : Last import 2006-01-03 09:00:00 in " + Dir +
           "LASTCALL.FD lies in the future; no call is imported until then\n"},
      // Now itself, to the second, is no future; the call is not later.
      {"now", MidMorning, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const auto stored = static_cast<std::int32_t>(DateTimeToLocalStamp(c.Stored));
    WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall(stored));
    WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
    Progress.str("");
    Errors.str("");
    Console console = PlainConsole(Progress, Errors);
    EXPECT_EQ(ImportLastCall(Dir + "LASTCALL.FD", ImportCaller, Set, Run, console),
              ImportOutcome::NotLater);
    EXPECT_EQ(ImportLastCall(Dir + "LASTCALL.FD", ImportFax, Set, Run, console),
              ImportOutcome::NotLater);
    EXPECT_EQ(Errors.str(), c.Warning);
    EXPECT_EQ(Progress.str(), "");
    EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall(stored));
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), StoredHistory());
  }
}

// A history without a whole header record (empty, or cut inside its
// header) is given a header first, dated as a new history's, and the call
// becomes record 1, where the mailer and the mail bulletins look for it.
TEST_F(ImportTest, AHistoryShorterThanItsHeaderGetsAHeaderBeforeTheCall) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  UseMailer(MailerFd21x);
  const Bytes header = Spelled(HistoryRecordSize).Date(0, MidMorning).Data;
  const Bytes whole = StoredHistory();
  Spelled call(HistoryRecordSize);
  call.Date(0, DateTime{1996, 1, 3, 10, 0, 0})
      .Address(12, 2, 280, 1, 0)
      .Text(20, 30, "Joe Smith [2400]")
      .Text(51, 37, "Springfield, IL")
      .U16(90, 1200);
  const struct {
    const char* What;
    std::size_t Kept;  // bytes of a stored history left in the file
  } cases[] = {{"0 bytes", 0}, {"40 bytes", 40}, {"101 bytes", 101}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
    WriteFileBytes(Root / "INBOUND.HIS", Bytes(whole.begin(), whole.begin() + c.Kept));
    EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), Concat({header, call.Data}));
    // The next run finds the call there and adds nothing.
    WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
    EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), Concat({header, call.Data}));
  }
}

TEST_F(ImportTest, ImportOffTouchesNothing) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  // The fax is filled in, so that the switch alone can be what stops its import.
  Run.LastFax.FaxRemoteId = "HEADOFFICE";
  Run.LastFax.FaxStart = "10:00";
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  Set.RA_To_Mailer_Import = false;
  Set.Fax_To_Mailer_Import = false;
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::NotWanted);
  EXPECT_EQ(Import("LASTCALL.FD", ImportFax), ImportOutcome::NotWanted);
  // Each switch governs its own kind only.
  Set.Fax_To_Mailer_Import = true;
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::NotWanted);
  EXPECT_EQ(Progress.str(), "");
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall());
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), StoredHistory());
}

// --- Failures -----------------------------------------------------------------

TEST_F(ImportTest, MissingLastCallFileIsTheMailersStop) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  const struct {
    std::uint8_t Mailer;
    const char* Name;
    int Stop;
  } cases[] = {{MailerFd202, "LASTCALL.FD", 23}, {MailerFd220, "LASTC1.FD", 23},
               {MailerIm, "LASTCALL.IM", 26}};
  for (const auto& c : cases) {
    UseMailer(c.Mailer);
    // The file can be opened neither for writing nor, in the second try, for reading, so the
    // import ends before it works out a call.
    const ImportOutcome outcome = Import(c.Name, ImportCaller);
    EXPECT_EQ(outcome, ImportOutcome::LastCallFail) << c.Name;
    EXPECT_EQ(ImportStopCode(outcome, Set), c.Stop) << c.Name;
  }
  // Unlike with a last-call file that can be read, no message appears, as there is no stored call
  // to compare with.
  EXPECT_EQ(Progress.str(), "");
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), StoredHistory());
  // Opening must not create the file; an empty one would be taken for a file without a call on the
  // next run.
  EXPECT_FALSE(fs::exists(Root / "LASTCALL.FD"));
}

TEST_F(ImportTest, UnopenableHistoryLeavesTheLastCallFileForALaterRun) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  // The last-call file is opened and locked first and the history is found missing after that, so
  // this shows that nothing was written before both were ready.
  const ImportOutcome outcome = Import("LASTCALL.FD", ImportCaller);
  EXPECT_EQ(outcome, ImportOutcome::InboundFail);
  EXPECT_EQ(ImportStopCode(outcome, Set), 24);
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall());
  EXPECT_FALSE(fs::exists(Root / "INBOUND.HIS"));  // never created here

  // Once the history is there, the same call is imported whole.
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  // The stored call is still the old one, which is why the same call counts as later once more.
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS").size(), 3 * HistoryRecordSize);
}

TEST_F(ImportTest, ReadOnlyLastCallFileIsTheMailersStopAndChangesNothing) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  fs::permissions(Root / "LASTCALL.FD", fs::perms(0444));
  // The history stays writable for everybody, so the last-call file is the sole reason for the
  // stop.
  fs::permissions(Root / "INBOUND.HIS", fs::perms(0666));
  // The files are compared inside the child as well, so one exit code covers the outcome and the
  // contents. The call is later than the stored one; were it not, a file that can only be read
  // would give NotLater.
  EXPECT_EXIT(
      {
        BecomeNobody();
        const bool failed = Import("LASTCALL.FD", ImportCaller) == ImportOutcome::LastCallFail;
        const bool unchanged = ReadRaw(Root / "LASTCALL.FD") == StoredLastCall() &&
                               ReadRaw(Root / "INBOUND.HIS") == StoredHistory();
        _exit(failed && unchanged ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A last-call file cut short by a crash holds no call: it is rewritten
// whole, not a failure of every later run.
TEST_F(ImportTest, ShortLastCallFileIsRewrittenWhole) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  // The sizes cover an empty file, a bare length byte and a record that lacks just its last byte.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, LastCallRecordSize - 1}) {
    SCOPED_TRACE(size);
    Bytes part = StoredLastCall();
    part.resize(size);
    WriteFileBytes(Root / "LASTCALL.FD", part);
    WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
    EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
    // The bytes behind the block are zero even when the short file still held nearly all of them:
    // a part is not decoded, so nothing of it is carried.
    EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"),
              WithFirstBlock(Bytes(LastCallRecordSize, 0),
                             NewCallerBlock("Joe Smith [2400]", "Springfield, IL", Jan3At1000, 1)));
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS").size(), StoredHistory().size() + HistoryRecordSize);
  }
}

// A run stopped after the history record was on the disk, before the
// last-call file was written: the next run writes only the last-call file.
TEST_F(ImportTest, RecordAlreadyAtTheEndOfTheHistoryIsNotAddedAgain) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  ASSERT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
  const Bytes lastCall = ReadRaw(Root / "LASTCALL.FD");
  const Bytes history = ReadRaw(Root / "INBOUND.HIS");

  // Puts the old last-call file back beside the new history, the state in which a run stopped
  // between the two writes leaves them.
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  // The clock is fixed, so the call gives the same record bytes again and the append recognises
  // them. The outcome is Imported in both runs; the unchanged history tells them apart.
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), lastCall);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), history);
}

// The disk fills up during the append: the history keeps its whole records
// only, the last-call file still holds the old call, and a later run makes
// the whole import.
TEST_F(ImportTest, FullDiskDuringTheAppendLeavesTheHistoryWholeForALaterRun) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  const Bytes stored = StoredHistory();
  WriteFileBytes(Root / "INBOUND.HIS", stored);
  {
    // The limit allows half a record beyond the stored history, so the write begins and cannot
    // finish. The inner block ends before the later import, which needs room for a whole record.
    const FileSizeLimit full(stored.size() + HistoryRecordSize / 2);
    // Without the lowered limit the append would succeed and the checks below would fail for the
    // wrong reason.
    ASSERT_TRUE(full.Lowered);
    EXPECT_EQ(RaisedBy([&] { Import("LASTCALL.FD", ImportCaller); }), 101);
  }
  // The half that was written has been cut back, so the history does not end in a part of a
  // record.
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), stored);
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall());
  EXPECT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
  EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS").size(), stored.size() + HistoryRecordSize);
}

// Control bytes in a caller's name or location would act on the terminal
// of whoever shows the mailer's log: they are imported as blanks.
TEST_F(ImportTest, ControlBytesInNamesAndLocationsBecomeBlanks) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  Run.LastCaller = Caller("Joe\x1b[2JSmith", 2400, 5);
  // The literal is split because a hex escape takes as many hex digits as follow: joined, the "f"
  // of "field" would become part of the escape.
  Run.LastCaller.Location = "Spring\x0c" "field\x16\x01";
  ASSERT_EQ(Import("LASTCALL.FD", ImportCaller), ImportOutcome::Imported);
  // A control byte becomes one blank and the rest of its sequence stays, so "[2J" is kept and the
  // two bytes at the end of the location are still counted as two blanks.
  EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"),
            WithFirstBlock(StoredLastCall(),
                           NewCallerBlock("Joe [2JSmith [2400]", "Spring field  ", Jan3At1000, 1)));

  Run.LastFax.FaxRemoteId = "HEAD\x1bOFFICE";
  Run.LastFax.FaxSummary = "14400\x19 baud";
  Run.LastFax.FaxStart = "11:00";
  Run.LastFax.FaxFinish = "11:01";
  // The clock has to move on past 11:01. At 10:30 that finish would be dated yesterday, and the
  // fax would not be later than the caller just stored.
  const ClockOverride later(DateTime{1996, 1, 3, 11, 30, 0});
  Run.Now = CurrentMoment();
  ASSERT_EQ(Import("LASTCALL.FD", ImportFax), ImportOutcome::Imported);
  const Bytes block = ReadRaw(Root / "LASTCALL.FD");
  // Byte 0 holds the length of the name and the text follows from byte 1; the location is laid out
  // the same way from byte 31.
  EXPECT_EQ(std::string(block.begin() + 1, block.begin() + 1 + block[0]), "HEAD OFFICE [FAX]");
  EXPECT_EQ(std::string(block.begin() + 32, block.begin() + 32 + block[31]), "14400  baud");
}

// While the mailer holds a record lock on one of its files, the import
// waits for it; a lock held on and on is the mailer's stop, and neither
// file changes.
TEST_F(ImportTest, FilesLockedByTheMailerAreNeverWrittenMeanwhile) {
  const ClockOverride clock(MidMorning);
  Run.Now = CurrentMoment();
  WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
  WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  for (const char* locked : {"LASTCALL.FD", "INBOUND.HIS"}) {
    SCOPED_TRACE(locked);
    HeldRecordLock mailer(Root / locked);
    ASSERT_TRUE(mailer.Held);
    // The wait is long; a child stands in for the run and is ended early
    // when the test has seen that it waits without writing.
    const pid_t run = fork();
    if (run == 0) {
      const ImportOutcome outcome = Import("LASTCALL.FD", ImportCaller);
      _exit(outcome == ImportOutcome::Imported ? 0 : 1);
    }
    usleep(300 * 1000);
    EXPECT_EQ(waitpid(run, nullptr, WNOHANG), 0) << "the import did not wait";
    EXPECT_EQ(ReadRaw(Root / "LASTCALL.FD"), StoredLastCall());
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS"), StoredHistory());
    mailer.Release();
    // Once the mailer lets go, the waiting import goes on and ends.
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadRaw(Root / "INBOUND.HIS").size(), 3 * HistoryRecordSize);
    WriteFileBytes(Root / "LASTCALL.FD", StoredLastCall());
    WriteFileBytes(Root / "INBOUND.HIS", StoredHistory());
  }
}

// Covers the outcomes that give 0; the numbers 23, 24 and 26 are checked above, where the failures
// arise.
TEST(ImportStopCodeTest, OnlyFailuresAreStops) {
  Settings settings;
  SetMailerSoftware(settings, MailerFd220);
  EXPECT_EQ(ImportStopCode(ImportOutcome::Imported, settings), 0);
  EXPECT_EQ(ImportStopCode(ImportOutcome::NotLater, settings), 0);
  EXPECT_EQ(ImportStopCode(ImportOutcome::NotWanted, settings), 0);
}

// --- The history append on its own -----------------------------------------------

TEST_F(ImportTest, AppendToHistoryWritesAfterTheLastRecordOfTheImportNode) {
  UseMailer(MailerFd220);
  Run.ImportNode = 4;
  WriteFileBytes(Root / "INB4.HIS", StoredHistory());
  CallerBlock block;
  block.Name = "Joe Smith [2400]";
  block.Location = "Springfield, IL";
  block.Address = NetAddress{2, 280, 1, 0};
  block.Start = Jan3At1000;
  const HistoryLayout layout = HistoryLayoutOf(Set.MailerSoftwareName);
  const auto append = [&](std::int32_t length) {
    FileHandle history = OpenFile(ImportHistoryPath(Set, Run), Compatible);
    EXPECT_TRUE(history.IsOpen());
    const HistoryAppend done = AppendToHistory(
        history, EncodeHistoryRecord(ImportHistoryRecord(block, length, layout), layout),
        Run.Now.Local);
    history.Close();
    return done;
  };
  // The same record twice is the same call: it is there once.
  EXPECT_EQ(append(1200), HistoryAppend::Appended);
  EXPECT_EQ(append(1200), HistoryAppend::AlreadyThere);
  Spelled added(HistoryRecordSize);
  added.Date(0, DateTime{1996, 1, 3, 10, 0, 0})
      .Address(12, 2, 280, 1, 0)
      .Text(20, 30, "Joe Smith [2400]")
      .Text(51, 37, "Springfield, IL")
      .U16(90, 1200);
  EXPECT_EQ(ReadRaw(Root / "INB4.HIS"), Concat({StoredHistory(), added.Data}));
  // Another call follows it.
  EXPECT_EQ(append(1260), HistoryAppend::Appended);
  Spelled longer(added.Data);
  longer.U16(90, 1260);
  EXPECT_EQ(ReadRaw(Root / "INB4.HIS"), Concat({StoredHistory(), added.Data, longer.Data}));
}


// A history that ends in part of a record: the part of a mailer that is
// still writing it becomes whole before the import's record; a part that
// stays a part (a mailer stopped in its write) is written over.
TEST_F(ImportTest, AppendToHistoryAfterAPartOfARecordAtTheEnd) {
  UseMailer(MailerFd220);
  Run.ImportNode = 4;
  const HistoryLayout layout = HistoryLayoutOf(Set.MailerSoftwareName);
  CallerBlock block;
  block.Name = "Joe Smith [2400]";
  block.Start = Jan3At1000;
  const HistoryBytes ours = EncodeHistoryRecord(ImportHistoryRecord(block, 60, layout), layout);
  HistoryRecord theirs;
  theirs.SystemName = "A Mailer Call";
  const HistoryBytes mailer = EncodeHistoryRecord(theirs, layout);
  const Bytes oursBytes(ours.begin(), ours.end());
  const Bytes mailerBytes(mailer.begin(), mailer.end());
  const Bytes firstPart(mailerBytes.begin(), mailerBytes.begin() + 40);
  const Bytes restPart(mailerBytes.begin() + 40, mailerBytes.end());
  const struct {
    const char* Case;
    bool MailerEndsIt;
    Bytes After;  // the history after the stored records
  } cases[] = {
      {"the mailer ends its record", true, Concat({mailerBytes, oursBytes})},
      {"the part is left", false, oursBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const std::filesystem::path path = Root / "INB4.HIS";
    WriteFileBytes(path, Concat({StoredHistory(), firstPart}));
    std::thread rest;
    if (c.MailerEndsIt) {
      rest = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(restPart.data()),
                  static_cast<std::streamsize>(restPart.size()));
      });
    }
    FileHandle history = OpenFile(ImportHistoryPath(Set, Run), Compatible);
    ASSERT_TRUE(history.IsOpen());
    EXPECT_EQ(AppendToHistory(history, ours, Run.Now.Local), HistoryAppend::Appended);
    history.Close();
    if (rest.joinable()) rest.join();
    EXPECT_EQ(ReadRaw(path), Concat({StoredHistory(), c.After}));
  }
}
}  // namespace
