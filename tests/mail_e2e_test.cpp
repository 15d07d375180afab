// The inbound and outbound mail bulletins as the built generator writes them
// from the mailer's history files, compared byte for byte with the layout
// spelled out in each emulation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "generator/mailer_records.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/bulletin_spelling.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// One listed call as its row must show it.
struct MailRowTexts {
  std::string Time;
  std::string Name;
  std::string Received;
  std::string Sent;
  std::string Address;
};

// One section: the seven heading lines, the rows (or one empty line), an
// empty line, the footer. Every section starts from fresh colours.
std::string SpellSection(Emulation e, const std::string& title,
                         const std::vector<MailRowTexts>& rows, bool enterPrompt = true) {
  Spelling s;
  s.E = e;
  MailHead(s, title);
  for (const MailRowTexts& row : rows) {
    Fore(s, 9);
    Left(s, row.Time, 6);
    Fore(s, 15);
    Left(s, row.Name, 32);
    Fore(s, 10);
    Text(s, RightSpaces(row.Received, 9) + "  ");  // spaces, never a cursor code
    Fore(s, 10);
    Text(s, RightSpaces(row.Sent, 9) + "  ");
    Fore(s, 13);
    Text(s, row.Address);
    End(s);
  }
  if (rows.empty()) End(s);
  End(s);
  FooterLine(s, enterPrompt);
  return s.Bytes;
}

const std::string InboundTitle = "Todays Inbound Mail To The Night Owl BBS";
const std::string OutboundTitle = "Todays Outbound Mail From The Night Owl BBS";

DateTime DayAt(DateTime day, std::uint16_t hour, std::uint16_t min) {
  day.Hour = hour;
  day.Min = min;
  day.Sec = 17;
  return day;
}

DateTime Yesterday(const DateTime& now) {
  return LocalDateTimeOf(HostTimeOf(now) - 24 * 60 * 60);
}

HistoryRecord Call(const DateTime& start, NetAddress address, std::string name,
                   std::int32_t received, std::int32_t sent, std::string location = "Anywhere") {
  HistoryRecord record;
  record.Start = start;
  record.Address = address;
  record.SystemName = std::move(name);
  record.Location = std::move(location);
  record.Seconds = 300;
  record.Received = received;
  record.Sent = sent;
  return record;
}

const NetAddress OwnAddress{2, 250, 1, 0};

class MailBulletins : public ::testing::Test {
 protected:
  void SetUp() override {
    Tree = MakeBbsTree(TestName());
    MailerDir = Tree.DriveC / "FD";
    LogDir = MailerDir / "LOG";
    fs::create_directories(LogDir);
    // The histories are dated by the day the test is made on, and its runs
    // take place on that day too.
    StayWithinOneDay(120);
    Today = CurrentDateTime();
    Before = Yesterday(Today);
  }
  void TearDown() override { RemoveBbsTree(Tree); }

  // The mailer's set-up file, naming C:\FD\LOG\ as the history directory.
  void Mailer(const std::string& version) { WriteMailerSetup(MailerDir, version, "C:\\FD\\LOG\\"); }

  ChildResult Run(const std::string& variable) {
    ChildRun run = BbsRun(Tree);
    run.Env[variable] = "C:\\FD";
    return RunVespera(run);
  }

  // Runs the generator and expects a normal end.
  void RunOk(const std::string& variable, const std::string& mailerName) {
    const ChildResult result = Run(variable);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_NE(result.Out.find("Processing " + mailerName + " History\nAll Done\n"),
              std::string::npos)
        << result.Out;
  }

  std::string Bulletin(const std::string& name) const {
    EXPECT_TRUE(fs::exists(Tree.TxtDir / name)) << name;
    return ReadFileBytes(Tree.TxtDir / name);
  }

  BbsTree Tree;
  fs::path MailerDir;
  fs::path LogDir;
  DateTime Today;
  DateTime Before;
};

// FrontDoor 2.20 on three lines: every node's history adds its own section,
// in node order; a missing history is created and gives a section without
// rows; yesterday's calls and the system's own (imported) entries are left
// out.
TEST_F(MailBulletins, ThreeNodesInEveryEmulation) {
  WriteControlFile(Tree, "MailerSoftware FD220\nMailerNodes 3\nSystemAddress 2:250/1\n");
  Mailer("FD220");
  WriteHistoryFile(LogDir / "INB1.HIS", HistoryLayout::Fd21x, Before,
                   {
                       Call(DayAt(Before, 23, 59), {2, 250, 40, 0}, "Last Night", 100, 200),
                       Call(DayAt(Today, 0, 0), {2, 250, 10, 0}, "Hub At Midnight", 1234567, 0),
                       Call(DayAt(Today, 0, 1), OwnAddress, "Ada Sysop", 0, 0, "Caller"),
                       Call(DayAt(Today, 9, 5), {1, 2, 3, 4}, "Point System", 999, 1000),
                   });
  WriteHistoryFile(LogDir / "inb3.his", HistoryLayout::Fd21x, Today,
                   {Call(DayAt(Today, 14, 30), {2, 250, 33, 0}, "Third Line Caller", 5, 6)});
  WriteHistoryFile(LogDir / "OUTB1.HIS", HistoryLayout::Fd21x, Today,
                   {Call(DayAt(Today, 23, 59), {3, 1, 1, 0}, "Overseas", 0, 2147483647)});
  WriteHistoryFile(LogDir / "OUTB2.HIS", HistoryLayout::Fd21x, Today,
                   {Call(DayAt(Before, 12, 0), {2, 250, 10, 0}, "Hub", 1, 1)});
  RunOk("FD", "FrontDoor");

  for (const char* created : {"INB2.HIS", "OUTB3.HIS"}) {
    EXPECT_EQ(fs::file_size(LogDir / created), HistoryRecordSize) << created;
  }
  const std::vector<MailRowTexts> node1 = {
      {" 0:00", "Hub At Midnight", "1,234,567", "0", "2:250/10"},
      {" 9:05", "Point System", "999", "1,000", "1:2/3.4"},
  };
  const std::vector<MailRowTexts> node3 = {
      {"14:30", "Third Line Caller", "5", "6", "2:250/33"}};
  const std::vector<MailRowTexts> out1 = {
      {"23:59", "Overseas", "0", "2,147,483,647", "3:1/1"}};
  const struct {
    const char* inbound;
    const char* outbound;
    Emulation e;
  } files[] = {{"INBOUND.ASC", "OUTBOUND.ASC", Emulation::Ascii},
               {"INBOUND.ANS", "OUTBOUND.ANS", Emulation::Ansi},
               {"INBOUND.AVT", "OUTBOUND.AVT", Emulation::Avatar}};
  for (const auto& file : files) {
    EXPECT_EQ(Bulletin(file.inbound), SpellSection(file.e, InboundTitle, node1) +
                                          SpellSection(file.e, InboundTitle, {}) +
                                          SpellSection(file.e, InboundTitle, node3))
        << file.inbound;
    EXPECT_EQ(Bulletin(file.outbound), SpellSection(file.e, OutboundTitle, out1) +
                                           SpellSection(file.e, OutboundTitle, {}) +
                                           SpellSection(file.e, OutboundTitle, {}))
        << file.outbound;
  }
}

// InterMail on one line, its longer location text in the records; the
// ASCII inbound file named "No" is not written while its ANSI and AVATAR
// files are; the footer without the Enter prompt; yesterday's bulletins are
// replaced by today's.
TEST_F(MailBulletins, InterMailWithoutAsciiInbound) {
  WriteControlFile(Tree,
                   "Mailer IM\nSystemAddress 2:250/1\nASC_InBound No\nEnterPrompt No\n"
                   "ANS_OutBound Mail.Out\n");
  Mailer("IM");
  WriteFileBytes(Tree.TxtDir / "INBOUND.ANS", "yesterday's inbound sections");
  WriteFileBytes(Tree.TxtDir / "MAIL.OUT", "yesterday's outbound sections");
  const std::string location(40, 'L');
  WriteHistoryFile(LogDir / "INBOUND.HIS", HistoryLayout::InterMail, Before,
                   {Call(DayAt(Today, 7, 45), {2, 250, 10, 0}, "The Hub", 65536, 1, location),
                    Call(DayAt(Today, 8, 0), OwnAddress, "FAX 555-0100", 0, 0)});
  WriteHistoryFile(LogDir / "OUTBOUND.HIS", HistoryLayout::InterMail, Before,
                   {Call(DayAt(Today, 18, 20), {21, 4, 100, 0}, "Far Away", 12, 3456, location)});
  RunOk("IM", "InterMail");

  const std::vector<MailRowTexts> in = {{" 7:45", "The Hub", "65,536", "1", "2:250/10"}};
  const std::vector<MailRowTexts> out = {{"18:20", "Far Away", "12", "3,456", "21:4/100"}};
  EXPECT_FALSE(fs::exists(Tree.TxtDir / "INBOUND.ASC"));
  EXPECT_EQ(Bulletin("INBOUND.ANS"), SpellSection(Emulation::Ansi, InboundTitle, in, false));
  EXPECT_EQ(Bulletin("INBOUND.AVT"), SpellSection(Emulation::Avatar, InboundTitle, in, false));
  EXPECT_EQ(Bulletin("OUTBOUND.ASC"), SpellSection(Emulation::Ascii, OutboundTitle, out, false));
  EXPECT_EQ(Bulletin("MAIL.OUT"), SpellSection(Emulation::Ansi, OutboundTitle, out, false));
  EXPECT_EQ(Bulletin("OUTBOUND.AVT"), SpellSection(Emulation::Avatar, OutboundTitle, out, false));
  EXPECT_FALSE(fs::exists(Tree.TxtDir / "OUTBOUND.ANS"));
}

// A history that cannot be read ends the run with the stop of its direction.
TEST_F(MailBulletins, UnreadableHistoryStopsTheRun) {
  struct Case {
    const char* blocked;
    int code;
    const char* message;
  };
  for (const Case& c : {Case{"INBOUND.HIS", 24, "Cannot open INBOUND.HIS in share mode"},
                        Case{"OUTBOUND.HIS", 25, "Cannot open OUTBOUND.HIS in share mode"}}) {
    fs::remove_all(LogDir);
    fs::create_directories(LogDir / c.blocked);  // a directory where the file belongs
    WriteControlFile(Tree, "MailerSoftware FD21x\n");
    Mailer("FD21x");
    const ChildResult result = Run("FD");
    EXPECT_EQ(result.ExitCode, c.code) << result.Out << result.Err;
    EXPECT_NE(result.Err.find(std::string("Error : ") + c.message), std::string::npos)
        << result.Err;
  }
}

}  // namespace
