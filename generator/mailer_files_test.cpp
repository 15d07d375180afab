/*
 * Exercises the setup reader, the file namer and the two creators, comparing names, return values
 * and stored bytes. The naming test is a plain table that touches no disk; the other tests share a
 * fixture with a temporary directory and a run context. Several of them write a file under a
 * lower-case name and reach it through an upper-case one, so they rely on file lookup that ignores
 * letter case. The last test checks the fixture's own readers and writers, on which the others
 * lean.
 */
#include "generator/mailer_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new object of this class for each test, so neither files nor a MailerLogDir
// carry over from one test to the next. The members initialise in the order declared: Root is
// taken from Temp and Dir from Root, so that order must stay.
class MailerFilesTest : public ::testing::Test {
 protected:
  TempTree Temp{"vespera-mailer"};
  fs::path Root = Temp.Root;
  // The slash at the end lets a test append a bare file name, because the functions under test
  // take the whole path as one string.
  std::string Dir = Root.string() + "/";
  RunContext Run;
};

// The rows cover both sides of each choice: node ignored (FD202, FD21x), node in plain decimal
// (FD220), and node 1 against the rest (IM). The last three expect an empty name, for an unknown
// version, a version in the wrong letter case and a kind outside the enum.
TEST(HistoryFileNameTest, EveryVersionKindAndNode) {
  const struct {
    const char* Mailer;
    HistoryFileKind Kind;
    std::uint8_t Node;
    const char* Name;
  } cases[] = {
      {"FD202", InboundHistory, 1, "INBOUND.HIS"},
      {"FD202", OutboundHistory, 3, "OUTBOUND.HIS"},
      {"FD202", LastCallFile, 7, "LASTCALL.FD"},
      {"FD21x", InboundHistory, 5, "INBOUND.HIS"},
      {"FD21x", OutboundHistory, 1, "OUTBOUND.HIS"},
      {"FD21x", LastCallFile, 2, "LASTCALL.FD"},
      {"FD220", InboundHistory, 1, "INB1.HIS"},
      {"FD220", InboundHistory, 3, "INB3.HIS"},
      {"FD220", OutboundHistory, 3, "OUTB3.HIS"},
      {"FD220", LastCallFile, 3, "LASTC3.FD"},
      {"FD220", InboundHistory, 12, "INB12.HIS"},
      {"FD220", LastCallFile, 255, "LASTC255.FD"},
      {"IM", InboundHistory, 1, "INBOUND.HIS"},
      {"IM", OutboundHistory, 1, "OUTBOUND.HIS"},
      {"IM", LastCallFile, 1, "LASTCALL.IM"},
      {"IM", InboundHistory, 2, "INBOUND.002"},
      {"IM", OutboundHistory, 2, "OUTBOUND.002"},
      {"IM", LastCallFile, 2, "LASTCALL.002"},
      {"IM", InboundHistory, 12, "INBOUND.012"},
      {"IM", OutboundHistory, 255, "OUTBOUND.255"},
      {"IM", LastCallFile, 0, "LASTCALL.000"},
      {"None", InboundHistory, 1, ""},
      {"fd220", InboundHistory, 1, ""},
      {"FD220", static_cast<HistoryFileKind>(4), 1, ""},
  };
  for (const auto& c : cases) {
    // One check serves all the rows, so the message names the row that failed. Kind and node are
    // turned into int because a std::uint8_t would print as a character.
    EXPECT_EQ(HistoryFileName(c.Mailer, c.Kind, c.Node), c.Name)
        << c.Mailer << " kind " << int(c.Kind) << " node " << int(c.Node);
  }
}

TEST_F(MailerFilesTest, SetupOfEachVersionGivesTheLogDirectory) {
  const struct {
    const char* Mailer;
    const char* File;
    std::size_t Size;
  } cases[] = {
      {"FD202", "SETUP.FD", 14779},
      {"FD21x", "SETUP.FD", 14699},
      {"FD220", "SETUP.FD", 14699},
      {"IM", "FD.SYS", 14699},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MailerSetupSize(c.Mailer), c.Size);
    // The fixture picks the file name from the version, and the checks below confirm both that
    // name and the size before the reader is tried.
    const fs::path file = WriteMailerSetup(Root, c.Mailer, "C:\\FD\\LOG\\");
    EXPECT_EQ(file, Root / c.File);
    EXPECT_EQ(fs::file_size(file), c.Size);
    // The reader empties MailerLogDir before it opens anything, so the directory left by the row
    // before cannot make this row pass.
    ASSERT_EQ(ReadMailerSetup(Dir + c.File, c.Mailer, Run), SetupRead) << c.Mailer;
    EXPECT_EQ(Run.MailerLogDir, "C:\\FD\\LOG\\") << c.Mailer;
    // Three of the rows use the name SETUP.FD; removing the file makes each row read only what it
    // wrote itself.
    fs::remove(file);
  }
  EXPECT_EQ(MailerSetupSize("None"), 0u);
}

TEST_F(MailerFilesTest, LogDirectoryIsTakenAsStored) {
  // Bytes after the first zero are not part of it; nothing is added or
  // changed (no backslash, no case).
  std::string bytes(FdSetupSize, '\x7F');
  // Twelve characters, in lower case and without a final backslash, so a reader that changed case
  // or added a separator would be noticed.
  const std::string dir = "d:\\mail\\hist";
  bytes.replace(SetupLogDirOffset, dir.size(), dir);
  // Ends the text right after its twelve characters. Without this zero the field would run on into
  // the 0x7F filler.
  bytes[SetupLogDirOffset + dir.size()] = '\0';
  WriteFileBytes(Root / "setup.fd", bytes);
  ASSERT_EQ(ReadMailerSetup(Dir + "SETUP.FD", "FD21x", Run), SetupRead);
  EXPECT_EQ(Run.MailerLogDir, "d:\\mail\\hist");

  // 71 bytes without a zero give a 71-character directory; the byte after
  // the field is not part of it.
  bytes.replace(SetupLogDirOffset, 71, std::string(71, 'A'));
  WriteFileBytes(Root / "setup.fd", bytes);
  ASSERT_EQ(ReadMailerSetup(Dir + "SETUP.FD", "FD21x", Run), SetupRead);
  EXPECT_EQ(Run.MailerLogDir, std::string(71, 'A'));

  // An empty field gives an empty directory.
  bytes[SetupLogDirOffset] = '\0';
  // Only the first byte of the field has become zero and the letters still follow it, so the empty
  // result comes from stopping at the first zero, not from a cleared field.
  WriteFileBytes(Root / "setup.fd", bytes);
  ASSERT_EQ(ReadMailerSetup(Dir + "SETUP.FD", "FD21x", Run), SetupRead);
  EXPECT_EQ(Run.MailerLogDir, "");
}

TEST_F(MailerFilesTest, SetupFailures) {
  // A value left from before shows that a failed read empties the directory too, and does not just
  // leave it alone.
  Run.MailerLogDir = "old";
  EXPECT_EQ(ReadMailerSetup(Dir + "SETUP.FD", "FD220", Run), SetupMissing);
  EXPECT_EQ(Run.MailerLogDir, "");

  // A version that names no mailer reads nothing.
  WriteMailerSetup(Root, "FD220", "C:\\FD\\");
  // SETUP.FD exists by now, so SetupMissing can only come from the version name here.
  Run.MailerLogDir = "old";
  EXPECT_EQ(ReadMailerSetup(Dir + "SETUP.FD", "None", Run), SetupMissing);
  EXPECT_EQ(Run.MailerLogDir, "");

  // A FrontDoor 2.1x setup read as a 2.02 one is short.
  EXPECT_EQ(RaisedBy([&] { ReadMailerSetup(Dir + "SETUP.FD", "FD202", Run); }), 100);

  // Present but not openable.
  fs::permissions(Root / "SETUP.FD", fs::perms::none);
  // The check runs in a child process, so giving up privileges there does not touch the tests that
  // follow. It is needed because root can open a file whatever its permission bits say. The child
  // hands the status back as its exit code, which is 2 for SetupNotOpenable.
  EXPECT_EXIT(
      {
        BecomeNobody();
        RunContext run;
        _exit(ReadMailerSetup(Dir + "SETUP.FD", "FD220", run));
      },
      ::testing::ExitedWithCode(SetupNotOpenable), "");
}

TEST_F(MailerFilesTest, NewHistoryFileHoldsOneHeaderDatedNow) {
  const DateTime now{2025, 3, 9, 17, 4, 58};
  // The content must not depend on the name: an inbound file and a numbered outbound one get the
  // same header.
  for (const char* name : {"INBOUND.HIS", "OUTB2.HIS"}) {
    ASSERT_TRUE(CreateHistoryFile(Dir + name, now));
    const std::string bytes = ReadFileBytes(Root / name);
    ASSERT_EQ(bytes.size(), HistoryRecordSize) << name;
    // Six 16-bit numbers, low byte first: E9 07 is 0x07E9 = 2025, 11 00 is 17 and 3A 00 is 58. The
    // length 12 is given because the text contains zero bytes; without it the string would end
    // after three.
    const std::string expectedDate("\xE9\x07\x03\x00\x09\x00\x11\x00\x04\x00\x3A\x00", 12);
    EXPECT_EQ(bytes.substr(0, 12), expectedDate);
    // The other 90 of the 102 bytes must be zero, which is what lets one header serve all the
    // layouts.
    EXPECT_EQ(bytes.substr(12), std::string(HistoryRecordSize - 12, '\0'));
  }
  // Read back through the fixture reader: one record, the header.
  const auto records = ReadHistoryFile(Root / "INBOUND.HIS", HistoryLayout::InterMail);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Start, now);
}

TEST_F(MailerFilesTest, NewLastCallFileIsOneEmptyRecord) {
  ASSERT_TRUE(CreateLastCallFile(Dir + "LASTCALL.FD"));
  EXPECT_EQ(ReadFileBytes(Root / "LASTCALL.FD"), std::string(LastCallRecordSize, '\0'));
  const LastCallRecord record = ReadLastCallFile(Root / "LASTCALL.FD");
  EXPECT_EQ(record.Last.Name, "");
  EXPECT_EQ(record.Last.Start, 0);
}

TEST_F(MailerFilesTest, ExistingFilesAreNeverReplaced) {
  // The mailer's files exist under their own letter case: they are left
  // exactly as they are, and no second file appears.
  const std::string history(3 * HistoryRecordSize, '\x5A');
  // Both fill bytes are non-zero, unlike almost everything the creators write, so even a partly
  // overwritten file would differ.
  const std::string lastCall(LastCallRecordSize, '\x33');
  WriteFileBytes(Root / "inbound.his", history);
  WriteFileBytes(Root / "lastcall.im", lastCall);
  EXPECT_TRUE(CreateHistoryFile(Dir + "INBOUND.HIS", {2025, 3, 9, 17, 4, 58}));
  EXPECT_TRUE(CreateLastCallFile(Dir + "LASTCALL.IM"));
  EXPECT_EQ(ReadFileBytes(Root / "inbound.his"), history);
  EXPECT_EQ(ReadFileBytes(Root / "lastcall.im"), lastCall);
  // A creator that looked only for the exact upper-case name would have added a file, and the
  // count would be above two.
  EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 2);
}

TEST_F(MailerFilesTest, CreationFailuresAreReported) {
  // No such directory, or a directory in the file's place.
  EXPECT_FALSE(CreateHistoryFile(Dir + "NOWHERE/INBOUND.HIS", {2025, 3, 9, 17, 4, 58}));
  EXPECT_FALSE(CreateLastCallFile(Dir + "NOWHERE/LASTCALL.FD"));
  // A directory also makes the name taken, but CreateWithRecord accepts a failed create as an
  // existing file only when no directory stands there.
  fs::create_directory(Root / "OUTBOUND.HIS");
  fs::create_directory(Root / "LASTC2.FD");
  EXPECT_FALSE(CreateHistoryFile(Dir + "OUTBOUND.HIS", {2025, 3, 9, 17, 4, 58}));
  EXPECT_FALSE(CreateLastCallFile(Dir + "LASTC2.FD"));
}

TEST_F(MailerFilesTest, FixtureFilesReadBack) {
  HistoryRecord call;
  call.Start = {2025, 3, 9, 10, 0, 0};
  call.Address = {2, 250, 10, 0};
  call.SystemName = "Hub";
  // Forty characters fill InterMail's location field completely; a FrontDoor layout would cut them
  // to 38 or 37.
  call.Location = std::string(40, 'L');
  call.Received = 10;
  call.Sent = 20;
  // The date is that of the header, which the writer puts before the calls: one header and two
  // calls make three records, 306 bytes.
  WriteHistoryFile(Root / "INBOUND.002", HistoryLayout::InterMail, {2025, 3, 1, 0, 0, 0},
                   {call, call});
  EXPECT_EQ(fs::file_size(Root / "INBOUND.002"), 3 * HistoryRecordSize);
  const auto records = ReadHistoryFile(Root / "INBOUND.002", HistoryLayout::InterMail);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Start, (DateTime{2025, 3, 1, 0, 0, 0}));
  EXPECT_EQ(records[0].SystemName, "");
  EXPECT_EQ(records[2].SystemName, "Hub");
  EXPECT_EQ(records[2].Location, std::string(40, 'L'));
  EXPECT_EQ(records[2].Sent, 20);

  LastCallRecord last;
  last.Last.Name = "Ann";
  // Byte 200 lies behind both caller blocks, so it survives only if the whole record is carried
  // along.
  last.Carried[200] = 9;
  WriteLastCallFile(Root / "LASTCALL.FD", last);
  const LastCallRecord back = ReadLastCallFile(Root / "LASTCALL.FD");
  EXPECT_EQ(back.Last.Name, "Ann");
  EXPECT_EQ(back.Carried[200], 9);
}

}  // namespace
