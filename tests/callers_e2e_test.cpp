// The todays callers bulletin as the built generator writes it, compared
// byte for byte with the layout spelled out in each emulation.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/bulletin_spelling.h"
#include "tests/support/test_name.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// One listed call as its row must show it: the texts of the columns, the
// location already shortened where the row would pass 79 columns.
struct Row {
  // Spelled out only when MultiLine is set; otherwise the row starts with the name.
  int Node;
  std::string Name;
  std::string Speed;
  // The finished text: "NEW" for a first call, and a comma at the thousands, as in "1,234".
  std::string Calls;
  std::string LogOn;
  std::string LogOff;
  std::string Location;
};

// One line of the statistics.
struct Stat {
  std::string Label;
  int Count;
  // Measured against the largest count, which fills all 50 blocks, whereas Percent is the share of
  // all calls: counts 1, 2, 1 give bars of 25, 50, 25 and 25, 50, 25 percent, but a single call
  // gives 50 blocks and 100 percent.
  int Bar;  // blocks
  std::string Percent;
};

// The default values describe a day without callers on a single line, so CallersLayout{} is the
// expected empty bulletin.
struct CallersLayout {
  bool MultiLine = false;
  bool EnterPrompt = true;
  std::vector<Row> Rows;
  std::vector<Stat> Stats;
};

const std::string Title = "Todays Callers to The Night Owl BBS";

// Builds the expected bytes from colours, widths and texts given here, so one layout serves all
// three emulations and only Emulation e differs.
std::string SpellCallers(Emulation e, const CallersLayout& layout) {
  Spelling s;
  s.E = e;
  CallersHead(s, Title, layout.MultiLine);
  for (const Row& row : layout.Rows) {
    if (layout.MultiLine) {
      Fore(s, 9);
      // The node takes two columns and a blank, which is why several lines cost the location three
      // columns.
      Text(s, (row.Node < 10 ? " " : "") + std::to_string(row.Node) + " ");
    }
    Fore(s, 15);
    // Pads to 26 but does not cut; a longer name pushes the rest of the row to the right. The
    // columns from here to the location take 5 + 2 + 5 + 2 + 8 + 7 = 29.
    Left(s, row.Name, 26);
    Fore(s, 9);
    Right(s, row.Speed, 5);
    Text(s, "  ");
    Fore(s, 10);
    Right(s, row.Calls, 5);
    Text(s, "  ");
    Fore(s, 15);
    Left(s, row.LogOn, 8);
    // Colour 15 is chosen again though it is already set; the files are compared byte for byte, so
    // the repeated call counts.
    Fore(s, 15);
    Left(s, row.LogOff, 7);
    Fore(s, 14);
    Text(s, row.Location);
    End(s);
  }
  // Ends an empty line after the rows. Without statistics the End before the footer follows at
  // once, which makes two empty lines.
  End(s);
  if (!layout.Stats.empty()) {
    Fore(s, 13);
    Text(s, "Calls at:");
    End(s);
    for (const Stat& stat : layout.Stats) {
      Fore(s, 9);
      Left(s, stat.Label, 11);
      Fore(s, 15);
      Text(s, ": ");
      Fore(s, 10);
      Right(s, std::to_string(stat.Count), 3);  // spaces, never a cursor code
      Fore(s, 15);
      Text(s, " : ");
      Fore(s, 12);
      // Padded to 50 columns so that the percentages stand below one another whatever the length
      // of the bar.
      Left(s, std::string(static_cast<std::size_t>(stat.Bar), '\xDC'), 50);
      Fore(s, 15);
      Text(s, " : ");
      Fore(s, 9);
      Text(s, stat.Percent);
      Fore(s, 15);
      Text(s, "%");
      End(s);
    }
  }
  End(s);
  FooterLine(s, layout.EnterPrompt);
  return s.Bytes;
}

DateTime Yesterday() {
  const DateTime now = CurrentDateTime();
  // Goes back by seconds of host time, so the first day of a month or year needs no calendar
  // arithmetic.
  const std::int64_t dayAgo = HostTimeOf(now) - 24 * 60 * 60;
  return LocalDateTimeOf(dayAgo);
}

const std::string SetUpLines = RemoteAccessLines();

// Gives each test a BBS tree of its own and removes it afterwards. A test writes its input files
// first, then calls Run, then compares the bulletins in TxtDir.
class CallersBulletin : public ::testing::Test {
 protected:
  void SetUp() override { Tree = MakeBbsTree(TestName()); }
  void TearDown() override { RemoveBbsTree(Tree); }

  // Runs the generator and expects a normal end.
  void Run(std::vector<std::string> args = {}) {
    const ChildResult result = RunVespera(BbsRun(Tree, std::move(args)));
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // An ignored option or a failure report would appear here, so a mistyped switch in a test does
    // not go unnoticed.
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, SetUpLines + "Processing RemoteAccess last callers\nAll Done\n");
  }

  std::string Bulletin(const std::string& name) const {
    // Names the missing file in the failure; the comparison of the bytes would only show a
    // difference.
    EXPECT_TRUE(fs::exists(Tree.TxtDir / name)) << name;
    return ReadFileBytes(Tree.TxtDir / name);
  }

  void ExpectAllEmulations(const CallersLayout& layout) {
    EXPECT_EQ(Bulletin("VESPERA.ASC"), SpellCallers(Emulation::Ascii, layout));
    EXPECT_EQ(Bulletin("VESPERA.ANS"), SpellCallers(Emulation::Ansi, layout));
    EXPECT_EQ(Bulletin("VESPERA.AVT"), SpellCallers(Emulation::Avatar, layout));
  }

  BbsTree Tree;
};

TEST_F(CallersBulletin, NoCallersWhenLastCallBbsIsFromYesterday) {
  const fs::path file = WriteLastCallBbs(
      Tree.SysDir, {BbsCall(1, "Eve Early", 2400, 3, "08:00", "08:20", "Leeds")});
  // Comes after the writing, which would give the file today's date again.
  SetFileDate(file, Yesterday());
  // The lower-case name must be found as VESPERA.ASC, and any old byte left behind would break the
  // comparison.
  WriteFileBytes(Tree.TxtDir / "vespera.asc", "yesterday's bulletin, much longer than today's");
  Run();
  CallersLayout layout;
  // The existing file is the one rewritten, under its own name.
  EXPECT_EQ(ReadFileBytes(Tree.TxtDir / "vespera.asc"), SpellCallers(Emulation::Ascii, layout));
  EXPECT_FALSE(fs::exists(Tree.TxtDir / "VESPERA.ASC"));
  EXPECT_EQ(Bulletin("VESPERA.ANS"), SpellCallers(Emulation::Ansi, layout));
  EXPECT_EQ(Bulletin("VESPERA.AVT"), SpellCallers(Emulation::Avatar, layout));
}

// A missing file is no failure: the run ends normally, leaves one of 0 bytes and writes the same
// bulletins as for a day without callers.
TEST_F(CallersBulletin, MissingLastCallBbsIsCreatedEmpty) {
  Run();
  ASSERT_TRUE(fs::exists(Tree.SysDir / "LASTCALL.BBS"));
  EXPECT_EQ(fs::file_size(Tree.SysDir / "LASTCALL.BBS"), 0u);
  ExpectAllEmulations(CallersLayout{});
}

TEST_F(CallersBulletin, MixedCallersOnSeveralLines) {
  // MultiLine adds the node column, IncludeHidden No drops the hidden caller, and the negative
  // LocalBaud makes a local call take the speed from the modem file written next.
  WriteControlFile(Tree, "MultiLine Yes\nIncludeHidden No\nLocalBaud -1\n");
  WriteModemRa(Tree.SysDir, 57600);
  // Of the seven records four become rows; the sysop, the hidden caller and the record without a
  // name are left out of the statistics as well.
  WriteLastCallBbs(
      Tree.SysDir,
      {
          BbsCall(1, "Ada Sysop", 14400, 900, "07:02", "07:30", "Here"),  // the sysop: left out
          BbsCall(2, "Bj\x94rn \x8Engstr\x94m", 2400, 1, "09:15", "09:40", "G\x94teborg, Sweden"),
          BbsCall(1, "Carol Local", 0, 1234, "10:00", "10:05", "At The Console"),
          BbsCall(3, "Hidden Harry", 9600, 5, "11:11", "11:12", "Nowhere", 1),  // hidden: left out
          BbsCall(2, "", 9600, 5, "11:30", "11:31", "No Name"),                 // no call
          BbsCall(2, "Maximilian Alexander Thorvaldsson", 14400, 57, "12:00", "12:45",
                  "Reykjavik, Iceland"),
          BbsCall(12, "Dave Modem", 14400, 2, "23:10", "23:59", "A Very Long Location Name Indeed"),
      });
  Run();
  CallersLayout layout;
  layout.MultiLine = true;
  // The row of node 12 uses 3 + 26 + 29 = 58 columns and leaves 21 for the location. Its first 20
  // characters are expected, and the 21st would be a blank.
  layout.Rows = {
      {2, "Bj\x94rn \x8Engstr\x94m", "2400", "NEW", "09:15", "09:40", "G\x94teborg, Sweden"},
      // A local call shows the modem's speed (LocalBaud is negative).
      {1, "Carol Local", "57600", "1,234", "10:00", "10:05", "At The Console"},
      // The long name is written whole; the location gives way: 3 + 33 + 29
      // columns leave 14 of the 79.
      {2, "Maximilian Alexander Thorvaldsson", "14400", "57", "12:00", "12:45",
       "Reykjavik, Ice"},
      {12, "Dave Modem", "14400", "2", "23:10", "23:59", "A Very Long Location"},
  };
  // The speeds come in rising order. The local call counts under the 57600 it is shown with, so
  // the counts are 1, 2 and 1 of four.
  layout.Stats = {
      {"2400  Baud", 1, 25, " 25.0"},
      {"14400 Baud", 2, 50, " 50.0"},
      {"57600 Baud", 1, 25, " 25.0"},
  };
  ExpectAllEmulations(layout);
}

TEST_F(CallersBulletin, LocalCallersShownAsLocalWithoutEnterPrompt) {
  WriteControlFile(Tree, "MaskLocal No\nEnterPrompt No\n");
  // Gives the switched-off emulation an old file, to show that it is emptied and not left with its
  // former text.
  WriteFileBytes(Tree.TxtDir / "VESPERA.AVT", "old");
  WriteLastCallBbs(
      Tree.SysDir,
      {
          BbsCall(1, "Frank Ninesixty", 9600, 12, "06:00", "06:30", "Oslo", 0, "Franky"),
          BbsCall(1, "Ada Sysop", 0, 4000, "07:00", "07:10", "Console"),  // listed with -SYSOP
          BbsCall(1, "Gina Local", 0, 8, "08:00", "08:05", "Console"),
          BbsCall(1, "Hank Slow", 2400, 1, "09:00", "09:59", "Bergen"),
      });
  // Mixes "-" and "/" and both letter cases. -HANDLES puts "Franky" in place of the name; the
  // callers without a handle keep theirs.
  Run({"-HANDLES", "/sysop", "-NOAVATAR"});
  CallersLayout layout;
  layout.EnterPrompt = false;
  layout.Rows = {
      {1, "Franky", "9600", "12", "06:00", "06:30", "Oslo"},
      {1, "Ada Sysop", "LOCAL", "4,000", "07:00", "07:10", "Console"},
      {1, "Gina Local", "LOCAL", "8", "08:00", "08:05", "Console"},
      {1, "Hank Slow", "2400", "NEW", "09:00", "09:59", "Bergen"},
  };
  // The two local calls share one line, ahead of the speeds. Two of four calls are 50 percent and,
  // as the largest count, also the full bar.
  layout.Stats = {
      {"LOCAL", 2, 50, " 50.0"},
      {"2400  Baud", 1, 25, " 25.0"},
      {"9600  Baud", 1, 25, " 25.0"},
  };
  EXPECT_EQ(Bulletin("VESPERA.ASC"), SpellCallers(Emulation::Ascii, layout));
  EXPECT_EQ(Bulletin("VESPERA.ANS"), SpellCallers(Emulation::Ansi, layout));
  // Switched off: emptied, not written.
  EXPECT_EQ(Bulletin("VESPERA.AVT"), "");
}

TEST_F(CallersBulletin, TwoBulletinsInOneFileFollowOneAnother) {
  // The ASCII and AVATAR names differ only in letter case and must lead to the one existing file.
  // "No" leaves ANSI without a bulletin.
  WriteControlFile(Tree, "ASC_Vespera callers.bbs\nANS_Vespera No\nAVT_Vespera Callers.BBS\n");
  WriteFileBytes(Tree.TxtDir / "CALLERS.BBS", "the old bulletin");
  WriteLastCallBbs(Tree.SysDir,
                   {BbsCall(1, "Ivy Once", 33600, 77, "13:00", "13:30", "Dundee")});
  Run();
  CallersLayout layout;
  layout.Rows = {{1, "Ivy Once", "33600", "77", "13:00", "13:30", "Dundee"}};
  layout.Stats = {{"33600 Baud", 1, 50, "100.0"}};
  // The old text must be gone and the second bulletin must follow the first, so the file is
  // emptied once and not again before AVATAR is written.
  EXPECT_EQ(Bulletin("CALLERS.BBS"),
            SpellCallers(Emulation::Ascii, layout) + SpellCallers(Emulation::Avatar, layout));
  EXPECT_FALSE(fs::exists(Tree.TxtDir / "VESPERA.ANS"));
  // Counting the files also catches a second CALLERS.BBS created under another spelling.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Tree.TxtDir)) ++files;
  // CALLERS.BBS and the emptied mail and fax files (three each).
  EXPECT_EQ(files, 1u + 12u);
}

}  // namespace
