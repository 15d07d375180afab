/*
 * Checks the callers bulletin from single numbers and texts up to whole files, in its three
 * emulations. Most tests go through Fixture, which writes a LASTCALL.BBS into a temporary tree,
 * runs the pass over it, commits the staged bulletins and reads the file back. What comes out is
 * compared with texts spelled separately from the column layout: helpers for ASCII, literal bytes
 * for ANSI and AVATAR, and a Spelling for the large day. The order matters throughout: settings
 * and calls first, then the pass, then the commit, since staged text is not in the file before
 * that.
 */
#include "generator/callers_bulletin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "generator/last_calls_pass.h"
#include "generator/run_context.h"
#include "tests/support/bulletin_bytes.h"
#include "tests/support/bulletin_spelling.h"
#include "tests/support/file_bytes.h"
#include "tests/support/peak_memory.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// The cast spells out the conversion to char, because 220 does not fit a signed char. The same
// holds for 196 below.
const std::string Block = std::string(1, static_cast<char>(220));
const std::string Single = std::string(1, static_cast<char>(196));

// An ASCII caller row spelled from the column layout.
std::string AsciiRow(const std::string& node, const std::string& name, const std::string& speed,
                     const std::string& calls, const std::string& on, const std::string& off,
                     const std::string& location) {
  // An empty node stands for a BBS of one line: the column goes together with its blank. A node of
  // one or two digits takes 3 columns, "255" takes 4, since Right pads but does not cut.
  std::string row = node.empty() ? "" : Right(node, 2) + " ";
  // Without a node the fixed part is 26 + 5 + 2 + 5 + 2 + 8 + 7 = 55 columns. A longer text stays
  // whole and pushes the rest to the right, which the tests with 35-letter names and 8-character
  // speeds count on. The location is taken as given, so a test must pass it already cut.
  return row + Left(name, 26) + Right(speed, 5) + "  " + Right(calls, 5) + "  " + Left(on, 8) +
         Left(off, 7) + location;
}

// Columns an ANSI text shows: printable bytes count one, ESC "[" n "C"
// counts n, other escape sequences and control bytes count nothing.
int AnsiColumns(const std::string& text) {
  // Counting goes through unsigned char so that line and block bytes such as 196 and 220 count as
  // printable; as signed chars they would be below 32.
  int columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == 27 && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      // The parameters of a sequence end at its first letter, so "[1;33m" is passed over as a
      // whole.
      while (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
      if (end < text.size() && text[end] == 'C') {
        // For ESC "[27C" this takes the "27" between the bracket and the letter. A number has to
        // be there, as std::stoi throws on an empty text.
        columns += std::stoi(text.substr(i + 2, end - i - 2));
      }
      // Leaves i on the final letter, which the loop's own step then passes. For a sequence that
      // never ends, i is the text's size and the loop stops.
      i = end;
    } else if (ch >= 32) {
      ++columns;
    }
  }
  return columns;
}

// A record with fixed times and node 1, so that a test names only what it is about. Baud 0 makes
// it a local call. Handle and Flags keep the record's own defaults; tests that need them set them
// afterwards.
BbsCallRecord Call(const std::string& name, std::uint16_t baud, std::int32_t times = 5,
                   const std::string& location = "Springfield") {
  BbsCallRecord call;
  call.Node = 1;
  call.Name = name;
  call.Location = location;
  call.Baud = baud;
  call.TimesCalled = times;
  call.LogOn = "10:05";
  call.LogOff = "10:30";
  return call;
}

// A BBS's system and text-files directories; the callers bulletin is
// written by the run's one reading of LASTCALL.BBS.
struct Fixture {
  // Members are initialised in the order they are declared, so temp has to stay above root, which
  // copies its path.
  TempTree temp{"callers_bulletin_test"};
  fs::path root = temp.Root;
  Settings settings;
  RunContext run;
  BulletinSet bulletins;  // the run's staged bulletins, put in place when read

  // Both paths end in a slash because file names are appended to them directly. LocalSpeed is set
  // here by hand, as no run start works it out for the fixture.
  Fixture() {
    SetDefaults(settings);
    fs::create_directories(root / "SYS");
    fs::create_directories(root / "TXT");
    run.SystemPath = (root / "SYS").string() + "/";
    run.TextFilesPath = (root / "TXT").string() + "/";
    run.SystemName = "Test BBS";
    run.SysopName = "The Sysop";
    run.LocalSpeed = 28800;
  }

  // With today off the file's time is put back 48 hours, which is another calendar day at whatever
  // hour the test runs. The records themselves stay the same.
  void WriteLastCalls(const std::vector<BbsCallRecord>& calls, bool today = true) {
    WriteLastCallBbs(root / "SYS", calls);
    if (!today) {
      fs::last_write_time(root / "SYS" / "LASTCALL.BBS",
                          fs::file_time_type::clock::now() - std::chrono::hours(48));
    }
  }

  // The run's reading of LASTCALL.BBS for the bulletins the settings ask
  // for, staged in bulletins.
  CallersOutcome Pass() {
    // Beginning the pass is expected to succeed even when there is no LASTCALL.BBS; that case
    // shows in the outcome of WriteCallersAndScan.
    LastCallsPass pass;
    EXPECT_TRUE(BeginLastCallsPass(pass, run, false));
    return WriteCallersAndScan(pass, settings, run, bulletins);
  }

  // Commits first, because the pass only stages its text; read earlier, the file would still hold
  // what it held before the pass.
  std::string Read(const std::string& name) {
    CommitBulletins(bulletins);
    return ReadFileBytes(root / "TXT" / name);
  }

  // The bulletin the run writes in emulation e alone from those calls.
  std::string Text(Emulation e, const std::vector<BbsCallRecord>& calls, bool today = true) {
    // Switches exactly one emulation on, so the file read back holds no other bulletin. The change
    // stays in settings, and a later call on the same fixture sets all three again.
    settings.ASCII = e == Emulation::Ascii;
    settings.ANSi = e == Emulation::Ansi;
    settings.AVATAR = e == Emulation::Avatar;
    // The file is emptied under this name before each pass. Bulletins are appended, so without
    // that a second call on one fixture would return the earlier bulletin as well.
    const std::string name = NameOf(NamesOf(settings, BulletinKind::Callers), e);
    // As the run has emptied it.
    WriteFileBytes(root / "TXT" / name, "");
    WriteLastCalls(calls, today);
    EXPECT_EQ(Pass(), CallersOutcome::Written);
    return Read(name);
  }

  // The row of one call in emulation e.
  std::string Row(Emulation e, const BbsCallRecord& call) {
    // EXPECT_GT does not end the function, so the index is checked again before use; a bulletin
    // that is too short gives an empty row and a failed test, not a read past the end.
    const std::vector<std::string> lines = Lines(Text(e, {call}));
    EXPECT_GT(lines.size(), RowLine);
    return lines.size() > RowLine ? lines[RowLine] : std::string();
  }

  // The first row's line: after the six heading lines.
  static constexpr std::size_t RowLine = 6;
};

// ASCII lines that every callers bulletin of the fixture starts with.
std::vector<std::string> AsciiTop(bool multiLine) {
  // "Todays Callers to Test BBS": 26 characters, centred in 80 after 27
  // columns; its underline starts two columns earlier.
  return {
      "\f",
      std::string(27, ' ') + "Todays Callers to Test BBS",
      std::string(25, ' ') + Bytes({196, 205}) + std::string(26, static_cast<char>(205)) +
          Bytes({205, 196}),
      "",
      std::string(multiLine ? "Nd " : "") +
          "Username                  Baud   Calls  LogOn  LogOff  Location",
      Times(Single, 79),
  };
}

// The visible part is 2 + 28 + 38 + 9 + 2 = 79 columns, as wide as the line under the headings;
// the byte 1 follows it. With EnterPrompt off, the ANSI test expects 2 + 1 + 26 + 1 + 49, again
// 79.
const std::string AsciiFooter = Bytes({196, 196}) + " Generated by Vespera v0.29 " +
                                Times(Single, 38) + " [ENTER] " + Bytes({196, 196, 1});

// bar is the number of blocks and must lie from 0 to 50: with more, 50 - bar turns into a huge
// size in the cast. The row is 11 + 2 + 3 + 3 + 50 + 3 + 5 + 1 = 78 columns as long as the count
// has at most three digits.
std::string AsciiSpeedRow(const std::string& label, const std::string& count, int bar,
                          const std::string& percent) {
  return Left(label, 11) + ": " + Right(count, 3) + " : " + Times(Block, bar) +
         std::string(static_cast<std::size_t>(50 - bar), ' ') + " : " + Right(percent, 5) + "%";
}

// The record would be listed on a current file; only the file's time keeps it out. With nobody
// listed there is no "Calls at:" block either.
TEST(CallersBulletin, NotTodayShowsHeadingAndFooterOnly) {
  Fixture f;
  std::vector<std::string> expected = AsciiTop(false);
  expected.insert(expected.end(), {"", "", AsciiFooter});
  EXPECT_EQ(Lines(f.Text(Emulation::Ascii, {Call("Ann Other", 2400)}, false)), expected);
}

// The only speed is also the largest, so its bar is 1 * 50 / 1 = 50 blocks and its share 100.0.
TEST(CallersBulletin, OneCallerAt2400) {
  Fixture f;
  f.settings.MaskLocal = false;
  std::vector<std::string> expected = AsciiTop(false);
  expected.insert(expected.end(),
                  {AsciiRow("", "Ann Other", "2400", "5", "10:05", "10:30", "Springfield"), "",
                   "Calls at:", AsciiSpeedRow("2400  Baud", "1", 50, "100.0"), "", AsciiFooter});
  EXPECT_EQ(Lines(f.Text(Emulation::Ascii, {Call("Ann Other", 2400)})), expected);
}

// Two local calls of three give 66.7 per cent and the full bar; the one at 14400 gets 1 * 50 / 2 =
// 25 blocks. The LOCAL row stands before the speeds. The rows also show a count of 1 as "NEW" and
// 1234 with its comma.
TEST(CallersBulletin, LocalCallsUnmaskedAreListedAndCountedAsLocal) {
  Fixture f;
  f.settings.MaskLocal = false;
  f.settings.MultiLine = true;
  BbsCallRecord second = Call("Bob Local", 0, 1, "Here");
  second.Node = 12;
  std::vector<std::string> expected = AsciiTop(true);
  expected.insert(
      expected.end(),
      {AsciiRow("1", "Ann Local", "LOCAL", "1,234", "10:05", "10:30", "Springfield"),
       AsciiRow("12", "Bob Local", "LOCAL", "NEW", "10:05", "10:30", "Here"),
       AsciiRow("1", "Cid Remote", "14400", "5", "10:05", "10:30", "Springfield"), "",
       "Calls at:", AsciiSpeedRow("LOCAL", "2", 50, "66.7"),
       AsciiSpeedRow("14400 Baud", "1", 25, "33.3"), "", AsciiFooter});
  EXPECT_EQ(Lines(f.Text(Emulation::Ascii,
                         {Call("Ann Local", 0, 1234), second, Call("Cid Remote", 14400)})),
            expected);
}

// The two local speeds differ on purpose: the row and the statistics must both take the run's
// 14400, not the 28800 of the settings. The masked call then shares an entry with Bob's, giving 2
// of 3 calls.
TEST(CallersBulletin, MaskedLocalCallsCountUnderTheSpeedTheirRowShows) {
  Fixture f;
  f.settings.LocalBaud = 28800;
  f.run.LocalSpeed = 14400;  // e.g. read from MODEM.RA
  const std::string text =
      f.Text(Emulation::Ascii, {Call("Ann Local", 0), Call("Bob", 14400), Call("Cid", 2400)});
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines[6], AsciiRow("", "Ann Local", "14400", "5", "10:05", "10:30", "Springfield"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), AsciiSpeedRow("14400 Baud", "2", 50, "66.7")),
            lines.end())
      << text;
  EXPECT_NE(std::find(lines.begin(), lines.end(), AsciiSpeedRow("2400  Baud", "1", 25, "33.3")),
            lines.end());
  // With masking on, the word must not appear in the row or in the statistics.
  EXPECT_EQ(text.find("LOCAL"), std::string::npos);
  EXPECT_EQ(text.find("28800"), std::string::npos);
}

// An entry with speed 0 must not be mistaken for an unused one, nor a masked call at speed 0 for a
// LOCAL call. Both speeds have two calls, so both bars are full and each share is 50.0; 0 sorts
// first.
TEST(CallersBulletin, LocalSpeedZeroIsARealSpeedEntry) {
  Fixture f;
  f.settings.LocalBaud = 0;
  f.run.LocalSpeed = 0;
  const std::vector<std::string> lines = Lines(f.Text(
      Emulation::Ascii, {Call("Ann", 2400), Call("Bob", 0), Call("Cid", 0), Call("Dee", 2400)}));
  // The iterator arithmetic below needs at least five lines: the title of the statistics, two
  // speed rows, the blank line and the footer.
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> stats(lines.end() - 5, lines.end());
  EXPECT_EQ(stats, (std::vector<std::string>{"Calls at:", AsciiSpeedRow("0     Baud", "2", 50, "50.0"),
                                             AsciiSpeedRow("2400  Baud", "2", 50, "50.0"), "",
                                             AsciiFooter}));
  // Index 7 is the second caller row, one after RowLine.
  EXPECT_EQ(lines[7], AsciiRow("", "Bob", "0", "5", "10:05", "10:30", "Springfield"));
}

// The first three speeds arrive out of order, and twenty more follow, making 23 distinct entries;
// they stay below 65536, the limit of the 16-bit Baud field.
TEST(CallersBulletin, SpeedsListedAscendingAndAnyNumberOfThem) {
  Fixture f;
  std::vector<BbsCallRecord> calls = {Call("A", 9600), Call("B", 2400), Call("C", 14400)};
  for (int i = 0; i < 20; ++i) {
    calls.push_back(Call("X", static_cast<std::uint16_t>(30000 + i)));
  }
  const std::vector<std::string> lines = Lines(f.Text(Emulation::Ascii, calls));
  std::vector<std::string> labels;
  for (const std::string& line : lines) {
    // A speed label has its speed in columns 0 to 4 and "Baud" from column 6. The column headings
    // hold "Baud" too, but at column 26, so they are not picked up. The size test comes first
    // because compare throws when its start is past the end.
    if (line.size() > 11 && line.compare(6, 4, "Baud") == 0) {
      labels.push_back(line.substr(0, 5));
    }
  }
  std::vector<std::string> expected = {"2400 ", "9600 ", "14400"};
  for (int i = 0; i < 20; ++i) {
    expected.push_back(std::to_string(30000 + i));
  }
  EXPECT_EQ(labels, expected);
}

// Three records are left out for three reasons: no name, the hidden flag, and the sysop's name,
// which differs from the fixture's only in upper and lower case. Records left out must not be
// counted either, so 9600 has 100.0 per cent and 2400 has no row.
TEST(CallersBulletin, OnlyNamedQualifyingCallersAreListed) {
  Fixture f;
  f.settings.IncludeHidden = false;
  BbsCallRecord hidden = Call("Hidden User", 2400);
  hidden.Flags = 1;
  BbsCallRecord sysop = Call("THE SYSOP", 2400);
  const std::string text =
      f.Text(Emulation::Ascii, {Call("", 2400), hidden, sysop, Call("Shown User", 9600)});
  EXPECT_EQ(text.find("Hidden"), std::string::npos);
  EXPECT_EQ(text.find("SYSOP"), std::string::npos);
  EXPECT_NE(text.find("Shown User"), std::string::npos);
  EXPECT_NE(text.find(AsciiSpeedRow("9600  Baud", "1", 50, "100.0")), std::string::npos);
  EXPECT_EQ(text.find("2400  Baud"), std::string::npos);
}

TEST(CallersBulletin, AnsiBulletinBytes) {
  Fixture f;
  f.settings.EnterPrompt = false;
  const std::string text = f.Text(Emulation::Ansi, {Call("Ann Other", 2400)});
  // Long runs of blanks are cursor moves, short ones stay blanks: "Ann Other" is 9 columns and the
  // move of 17 brings the row to 26, where the speed begins. A colour code is expected only where
  // the colour changes, so the log-off time follows the log-on time without one.
  const std::string expected =
      Esc("[0;37;40m") + Esc("[2J") + CrLf +                                      //
      Esc("[1;33m") + Esc("[27C") + "Todays Callers to Test BBS" + CrLf +         //
      Esc("[37m") + Esc("[25C") + Bytes({196, 205}) + std::string(26, static_cast<char>(205)) +
      Bytes({205, 196}) + CrLf + CrLf +                                           //
      "Username" + Esc("[18C") + "Baud   Calls  LogOn  LogOff  Location" + CrLf +  //
      Esc("[31m") + Times(Single, 79) + CrLf +                                    //
      Esc("[37m") + "Ann Other" + Esc("[17C") + Esc("[34m") + " 2400  " + Esc("[32m") +
      "    5  " + Esc("[37m") + "10:05   " + "10:30  " + Esc("[33m") + "Springfield" + CrLf +
      CrLf +                                                                      //
      Esc("[35m") + "Calls at:" + CrLf +                                          //
      Esc("[34m") + "2400  Baud " + Esc("[37m") + ": " + Esc("[32m") + "  1" + Esc("[37m") +
      " : " + Esc("[31m") + Times(Block, 50) + Esc("[37m") + " : " + Esc("[34m") + "100.0" +
      Esc("[37m") + "%" + CrLf + CrLf +                                           //
      Bytes({196, 196, ' '}) + Esc("[33m") + "Generated by Vespera v0.29" + Esc("[37m") + " " +
      Times(Single, 49) + Esc("[0m") + CrLf;
  EXPECT_EQ(text, expected);
}

TEST(CallersBulletin, AvatarBulletinStartsAfreshAfterTheFormFeed) {
  Fixture f;
  // With the title in the same colour, a writer that trusted the colour from before the form feed
  // would leave out the second 22 1 7. The expected bytes demand it after the form feed.
  f.settings.Main.Title = 7;  // the colour in force before the form feed
  const std::string text = f.Text(Emulation::Avatar, {Call("Ann Other", 2400)});
  // A repeat is byte 25, the character and the count: 25 205 26 is the underline's 26 double
  // lines, and 25 196 79 the line under the headings.
  const std::string start = Bytes({22, 1, 7, 12, 13, 10, 22, 1, 7}) + std::string(27, ' ') +
                            "Todays Callers to Test BBS" + CrLf + Bytes({22, 1, 15}) +
                            std::string(25, ' ') + Bytes({196, 205, 25, 205, 26, 205, 196}) +
                            CrLf + CrLf + "Username" + std::string(18, ' ') +
                            "Baud   Calls  LogOn  LogOff  Location" + CrLf +
                            Bytes({22, 1, 12, 25, 196, 79, 13, 10});
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The bar is expected as 50 single bytes, unlike the lines of the heading, which are written as
  // repeats.
  const std::string statRow = Bytes({22, 1, 9}) + "2400  Baud " + Bytes({22, 1, 15}) + ": " +
                              Bytes({22, 1, 10}) + "  1" + Bytes({22, 1, 15}) + " : " +
                              Bytes({22, 1, 12}) + Times(Block, 50) + Bytes({22, 1, 15}) + " : " +
                              Bytes({22, 1, 9}) + "100.0" + Bytes({22, 1, 15}) + "%" + CrLf;
  EXPECT_NE(text.find(statRow), std::string::npos);
  const std::string end = Bytes({22, 1, 7, 1}) + CrLf;
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST(CallerRows, FieldTexts) {
  struct Case {
    const char* what;
    std::uint16_t baud;
    std::int32_t times;
    bool maskLocal;
    bool useHandles;
    std::string handle;
    std::string expected;
    std::int32_t localSpeed = 28800;
  };
  // Counts and speeds are cut to 8 characters after formatting: 123456789 becomes "123,456,789"
  // and then "123,456,", comma included. An empty handle falls back to the name. The last field
  // has a default, so only the case about a long local speed gives it.
  const std::vector<Case> cases = {
      {"remote", 2400, 1234, true, false, "", AsciiRow("", "Ann Other", "2400", "1,234", "10:05", "10:30", "Springfield")},
      {"first call", 33600, 1, true, false, "", AsciiRow("", "Ann Other", "33600", "NEW", "10:05", "10:30", "Springfield")},
      {"masked local", 0, 2, true, false, "", AsciiRow("", "Ann Other", "28800", "2", "10:05", "10:30", "Springfield")},
      {"local", 0, 2, false, false, "", AsciiRow("", "Ann Other", "LOCAL", "2", "10:05", "10:30", "Springfield")},
      {"handle", 2400, 2, true, true, "Annie", AsciiRow("", "Annie", "2400", "2", "10:05", "10:30", "Springfield")},
      {"no handle", 2400, 2, true, true, "", AsciiRow("", "Ann Other", "2400", "2", "10:05", "10:30", "Springfield")},
      {"big count", 2400, 123456789, true, false, "", AsciiRow("", "Ann Other", "2400", "123,456,", "10:05", "10:30", "Springfield")},
      // The speed is cut to 8 characters as the count is.
      {"nine-digit local speed", 0, 2, true, false, "", AsciiRow("", "Ann Other", "12345678", "2", "10:05", "10:30", "Springfield"), 123456789},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case keeps settings of one from reaching the next.
    Fixture f;
    f.settings.MaskLocal = c.maskLocal;
    f.settings.UseHandles = c.useHandles;
    f.run.LocalSpeed = c.localSpeed;
    BbsCallRecord call = Call("Ann Other", c.baud, c.times);
    call.Handle = c.handle;
    EXPECT_EQ(f.Row(Emulation::Ascii, call), c.expected) << c.what;
  }
}

TEST(CallerRows, LongNamesPushColumnsAndTheLocationKeepsWithin79) {
  const std::string name(35, 'N');
  const std::string location = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25, the most a record holds
  const struct {
    bool MultiLine;
    const char* Node;      // the node column, on a BBS of several lines
    const char* Location;  // what is left of 79 columns for the location
  } cases[] = {
      {true, "255", "ABCDEFGHIJK"},    // 4 + 35 + 7 + 7 + 8 + 7 = 68 before it: 11 left
      {false, "", "ABCDEFGHIJKLMNO"},  // no node column: 64 before it, 15 left
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MultiLine ? "several lines" : "one line");
    Fixture lines;
    lines.settings.MultiLine = c.MultiLine;
    BbsCallRecord call = Call(name, 14400, 1234, location);
    // Set in both cases; on a BBS of one line the number must not show.
    call.Node = 255;
    const std::string ascii = lines.Row(Emulation::Ascii, call);
    EXPECT_EQ(ascii, AsciiRow(c.Node, name, "14400", "1,234", "10:05", "10:30", c.Location));
    EXPECT_EQ(ascii.size(), 79u);

    const std::string ansi = lines.Row(Emulation::Ansi, call);
    // The ANSI row is longer in bytes because of its codes, so its width is counted in columns.
    EXPECT_EQ(AnsiColumns(ansi), 79);
    EXPECT_NE(ansi.find(name), std::string::npos);
    // The location must be the last thing in the row, with no padding or colour code after it.
    const std::string tail = Esc("[33m") + c.Location;
    ASSERT_GE(ansi.size(), tail.size());
    EXPECT_EQ(ansi.substr(ansi.size() - tail.size()), tail);
  }

  // A normal row shows the location's first 20 characters whole.
  Fixture f;
  f.settings.MultiLine = true;
  BbsCallRecord call = Call("Ann", 14400, 1234, location);
  // Node 1 gives 3 + 26 + 7 + 7 + 8 + 7 = 58 columns before the location. Twenty characters of it
  // make 78, so the location stops at 20 here although a 21st would fit.
  const std::string normal = f.Row(Emulation::Ansi, call);
  EXPECT_EQ(normal.substr(normal.size() - 20), location.substr(0, 20));
  EXPECT_EQ(AnsiColumns(normal), 78);

  // A name that fills the row leaves no room for a location at all.
  call.Name = std::string(35, 'M');
  call.LogOn = "10:05";
  // The handle takes the name's place, as long as the name was. With node 1 the row has 3 + 35 +
  // 29 = 67 columns before the location, leaving at most 12 for it.
  f.settings.UseHandles = true;
  call.Handle = std::string(35, 'H');
  EXPECT_LE(f.Row(Emulation::Ascii, call).size(), 79u);
}

TEST(CallerRows, ControlBytesInRecordTextsShowAsBlanks) {
  Fixture f;
  // The length 8 covers "Here" and its four control bytes. Each becomes one blank, so the columns
  // keep their width, and the line end in the location cannot split the row in two.
  BbsCallRecord call = Call("Evil\x1b[2J", 2400, 5, std::string("Here\x01\r\n\x16", 8));
  const std::string row = f.Row(Emulation::Ansi, call);
  EXPECT_EQ(row.find("\x1b[2J"), std::string::npos);
  // ESC is not in this set, because the row's own colour codes contain it; the check above looks
  // for the whole clear-screen sequence instead.
  EXPECT_EQ(row.find_first_of(std::string("\x01\r\n\x16\x0c", 5)), std::string::npos);
  EXPECT_NE(row.find("Evil [2J"), std::string::npos);
  EXPECT_NE(row.find("Here    "), std::string::npos);

  // The log-on and log-off times too.
  Fixture plain;
  BbsCallRecord times = Call("Ann Other", 2400);
  // The literal is in two pieces because a hex escape takes in all hex digits that follow: "\x079"
  // would be read as one number. The same goes for the log-off time.
  times.LogOn = std::string("\x07" "9:05");
  times.LogOff = "10\x1b" "30";
  EXPECT_EQ(plain.Row(Emulation::Ascii, times),
            AsciiRow("", "Ann Other", "2400", "5", " 9:05", "10 30", "Springfield"));
}

// Rows put one after another with their colour codes kept are the rows
// worked out each on its own, whatever colours were in force before each:
// the kept codes serve only a row that starts as the one they were made for.
TEST(CallerRows, KeptColourCodesGiveTheRowsOfTheirOwn) {
  for (Emulation e : AllEmulations) {
    for (bool multiLine : {false, true}) {
      Fixture f;
      f.settings.MultiLine = multiLine;
      f.settings.Caller.LogOff = 7;  // a row that changes brightness on the way
      DisplayWriter kept = DisplayWriterFor(e);
      DisplayWriter alone = DisplayWriterFor(e);
      CallerRowCodes codes;
      // Row 1 starts where row 0 ended, and row 2 starts as row 1 did, so it can use the kept
      // codes. The colour set before row 3 breaks the chain: the kept codes no longer fit and must
      // be worked out again; row 5 can then use those of row 4.
      for (int i = 0; i < 6; ++i) {
        if (i == 3) {
          // Something else set another colour between two rows.
          WriteForeground(kept, 4);
          WriteForeground(alone, 4);
        }
        BbsCallRecord call = Call("Caller " + std::to_string(i), i % 2 == 0 ? 2400 : 0, i);
        call.Node = static_cast<std::uint8_t>(i);
        CallerRowTexts texts;
        ShowCallerRow(texts, f.settings, f.run.LocalSpeed, call);
        WriteCallerRow(kept, f.settings, texts, codes);
        // Empty codes for each row force them to be worked out, which gives the writer to compare
        // with.
        CallerRowCodes workedOutAgain;
        WriteCallerRow(alone, f.settings, texts, workedOutAgain);
      }
      EXPECT_TRUE(WrittenBytes(kept) == WrittenBytes(alone))
          << static_cast<int>(e) << " " << multiLine;
      // Equal bytes are not enough: the next text written relies on the colours the writer
      // believes in force, so using kept codes must leave that state right as well.
      EXPECT_EQ(kept.State.LastForeground, alone.State.LastForeground);
      EXPECT_EQ(kept.State.BrightOn, alone.State.BrightOn);
    }
  }
}

TEST(CallersHeadingLine, NodeColumnOnlyWithMultiLine) {
  Fixture f;
  // In white, as the underline above it.
  const std::string line =
      CrLf + CrLf + "Username" + Esc("[18C") + "Baud   Calls  LogOn  LogOff  Location" + CrLf;
  const std::string multiLine =
      CrLf + CrLf + "Nd Username" + Esc("[18C") + "Baud   Calls  LogOn  LogOff  Location" + CrLf;
  // The expected text begins with two line ends directly before "Username", so it cannot be found
  // inside the heading that starts with "Nd".
  EXPECT_NE(f.Text(Emulation::Ansi, {}).find(line), std::string::npos);
  f.settings.MultiLine = true;
  const std::string text = f.Text(Emulation::Ansi, {});
  EXPECT_NE(text.find(multiLine), std::string::npos);
  EXPECT_EQ(text.find(line), std::string::npos);
}

TEST(SpeedStatistics, PercentWithOneDecimalTiesUp) {
  struct Case {
    std::int32_t count, total;
    std::string expected;
  };
  // 1 of 16 is 6.25 and goes up to 6.3; 1 of 2000 is exactly 0.05 and gives 0.1, while 1 of 2001
  // is just below and gives 0.0. The case of 2000000000 needs more than 32 bits if the count is
  // scaled before the division.
  const std::vector<Case> cases = {
      {1, 16, "  6.3"}, {3, 16, " 18.8"}, {1, 8, " 12.5"},  {1, 3, " 33.3"},
      {2, 3, " 66.7"},  {1, 1, "100.0"},  {1, 2000, "  0.1"}, {1, 2001, "  0.0"},
      {1, 0, "  0.0"},  {32767, 65534, " 50.0"}, {2000000000, 2000000000, "100.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpeedPercent(c.count, c.total), c.expected) << c.count << "/" << c.total;
  }
}

TEST(SpeedStatistics, BarsAndLabels) {
  EXPECT_EQ(SpeedBar(1, 1), Times(Block, 50));
  EXPECT_EQ(SpeedBar(1, 3), Times(Block, 16));
  EXPECT_EQ(SpeedBar(1, 51), "");
  EXPECT_EQ(SpeedBar(0, 3), "");
  EXPECT_EQ(SpeedBar(1, 0), "");
  EXPECT_EQ(SpeedLabel(2400), "2400  Baud");
  EXPECT_EQ(SpeedLabel(0), "0     Baud");
  EXPECT_EQ(SpeedLabel(14400), "14400 Baud");
  // Six digits are wider than the speed's 5 columns; the label grows and no digit is lost.
  EXPECT_EQ(SpeedLabel(115200), "115200 Baud");
}

TEST(SpeedStatistics, TallyFillsFreeEntriesAndCountsRepeats) {
  SpeedTally tally;
  // Repeats that are not neighbours must find their entry again, and a negative speed must sort
  // before 0.
  for (std::int32_t speed : {9600, 0, 2400, 9600, 0, 0, -5}) {
    TallySpeed(tally, speed);
  }
  SortSpeedTally(tally);
  std::vector<std::pair<std::int32_t, std::int32_t>> seen;
  for (const SpeedEntry& entry : tally.Entries) {
    ASSERT_TRUE(entry.Used);
    seen.emplace_back(entry.Speed, entry.Count);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                      {-5, 1}, {0, 3}, {2400, 1}, {9600, 2}}));
  tally.LocalCalls = 4;
  const SpeedTotals totals = TotalsOf(tally);
  // The seven tallied calls and the four local ones make 11. The local calls are also the largest
  // row, ahead of the three at speed 0, and would set the scale of the bars.
  EXPECT_EQ(totals.Total, 11);
  EXPECT_EQ(totals.Largest, 4);
  ClearSpeedTally(tally);
  EXPECT_TRUE(tally.Entries.empty());
  EXPECT_EQ(tally.LocalCalls, 0);
  EXPECT_EQ(TotalsOf(tally).Total, 0);
}

TEST(WriteCallers, AppendsToTheEmptiedFileAndSharedNamesFollowOneAnother) {
  Fixture f;
  // ASCII already writes to this name, so both bulletins go to one file, ASCII first.
  NameOf(NamesOf(f.settings, BulletinKind::Callers), Emulation::Ansi) = "VESPERA.ASC";
  f.settings.AVATAR = false;
  {
    // The block closes the stream, so the text is in the file before the pass runs. Text is not
    // used for the shared file because it would empty it.
    std::ofstream existing(f.root / "TXT" / "VESPERA.ASC", std::ios::binary);
    existing << "before" << CrLf;
  }
  f.WriteLastCalls({Call("Ann Other", 2400)});
  EXPECT_EQ(f.Pass(), CallersOutcome::Written);
  const std::string shared = f.Read("VESPERA.ASC");
  // The parts come from fixtures of their own, each with only one emulation on; joined, they must
  // equal what one pass makes.
  Fixture ascii;
  Fixture ansi;
  const std::string expected = "before" + CrLf +
                               ascii.Text(Emulation::Ascii, {Call("Ann Other", 2400)}) +
                               ansi.Text(Emulation::Ansi, {Call("Ann Other", 2400)});
  EXPECT_EQ(shared, expected);
  // Guards against a pass in which both sides agree only because neither lists a caller.
  EXPECT_NE(expected.find("Ann Other"), std::string::npos);
}

// A caller row spelled from its layout: the colour codes a caller's
// terminal receives before each column, the columns' fields and gaps.
void SpellRow(Spelling& s, const Settings& settings, const std::string& node,
              const std::string& name, const std::string& speed, const std::string& calls,
              const std::string& location) {
  // Uses the same widths as AsciiRow, but colours too, and nothing is cut: names and locations
  // passed in must fit the row.
  if (settings.MultiLine) {
    Fore(s, settings.Caller.Node);
    Right(s, node, 2);
    Text(s, " ");
  }
  Fore(s, settings.Caller.Name);
  Left(s, name, 26);
  Fore(s, settings.Caller.BaudRate);
  Right(s, speed, 5);
  Text(s, "  ");
  Fore(s, settings.Caller.TimesCalled);
  Right(s, calls, 5);
  Text(s, "  ");
  Fore(s, settings.Caller.LogOn);
  Left(s, "10:05", 8);
  Fore(s, settings.Caller.LogOff);
  Left(s, "10:30", 7);
  Fore(s, settings.Caller.Location);
  Text(s, location);
  End(s);
}

// A statistics row spelled from its layout.
void SpellSpeedRow(Spelling& s, const std::string& label, std::int32_t count,
                   std::int32_t largest, std::int32_t total) {
  Fore(s, 9);
  Left(s, label, 11);
  Fore(s, 15);
  Text(s, ": ");
  Fore(s, 10);
  // A count of four digits, as on the busy day, is shown whole and moves the rest of the row one
  // column to the right.
  Right(s, std::to_string(count), 3);
  Fore(s, 15);
  Text(s, " : ");
  Fore(s, 12);
  // The bar and the percentage come from the functions under test, whose values the
  // SpeedStatistics tests check; here only their place in the row matters.
  Left(s, SpeedBar(count, largest), 50);
  Fore(s, 15);
  Text(s, " : ");
  Fore(s, 9);
  Text(s, SpeedPercent(count, total));
  Fore(s, 15);
  Text(s, "%");
  End(s);
}

// A day whose rows outgrow CallersFlushBytes: the file is written in pieces
// and still holds exactly the whole bulletin, as its layout spells it,
// after what it held before; in every emulation.
TEST(WriteCallers, ABusyDayWrittenInPiecesIsTheWholeBulletin) {
  const std::uint16_t speeds[] = {0, 2400, 9600, 14400, 28800};
  std::vector<BbsCallRecord> calls;
  // An ASCII row is at least 66 bytes with its line end, so the day comes to more than 900,000
  // bytes, many times the 65,536 of CallersFlushBytes.
  for (int i = 0; i < 15000; ++i) {
    BbsCallRecord call = Call("Caller " + std::to_string(i), speeds[i % 5], i,
                              "Town " + std::to_string(i % 77));
    call.Node = static_cast<std::uint8_t>(1 + i % 3);
    // These 15 records all have i % 5 == 2, so they are missing from 9600: 2985 calls against 3000
    // for the others, a bar of 2985 * 50 / 3000 = 49 blocks and 19.9 per cent of 14985.
    if (i % 1000 == 7) call.Name.clear();  // an empty record, not listed
    calls.push_back(call);
  }
  for (Emulation e : AllEmulations) {
    Fixture f;
    f.settings.MultiLine = true;
    f.settings.MaskLocal = false;
    f.settings.ASCII = e == Emulation::Ascii;
    f.settings.ANSi = e == Emulation::Ansi;
    f.settings.AVATAR = e == Emulation::Avatar;
    const std::string name = NameOf(NamesOf(f.settings, BulletinKind::Callers), e);
    WriteFileBytes(f.root / "TXT" / name, "before" + CrLf);
    f.WriteLastCalls(calls);
    EXPECT_EQ(f.Pass(), CallersOutcome::Written);
    const std::string written = f.Read(name);

    Spelling s;
    s.E = e;
    CallersHead(s, "Todays Callers to Test BBS", true);
    std::int32_t local = 0;
    std::int32_t perSpeed[5] = {};
    for (int i = 0; i < 15000; ++i) {
      const BbsCallRecord& call = calls[static_cast<std::size_t>(i)];
      if (call.Name.empty()) continue;
      (call.Baud == 0 ? local : perSpeed[i % 5]) += 1;
      SpellRow(s, f.settings, std::to_string(call.Node), call.Name,
               call.Baud == 0 ? "LOCAL" : std::to_string(call.Baud),
               i == 1 ? "NEW" : GroupThousands(i), call.Location);
    }
    const std::int32_t total = local + perSpeed[1] + perSpeed[2] + perSpeed[3] + perSpeed[4];
    const std::int32_t largest = std::max({local, perSpeed[1], perSpeed[2], perSpeed[3], perSpeed[4]});
    End(s);
    Fore(s, 13);
    Text(s, "Calls at:");
    End(s);
    SpellSpeedRow(s, "LOCAL", local, largest, total);
    // Starts at 1 because the first speed is 0, the local calls, which already have their row. The
    // others stand in the array in ascending order, as the bulletin sorts them.
    for (int k = 1; k < 5; ++k) {
      SpellSpeedRow(s, SpeedLabel(speeds[k]), perSpeed[k], largest, total);
    }
    End(s);
    FooterLine(s, true);

    // Without this the test could pass on a bulletin that was never written in pieces.
    ASSERT_GT(s.Bytes.size(), CallersFlushBytes);
    // The 8 is "before" with its line end. The texts are then compared inside EXPECT_TRUE so that
    // a failure does not print them whole.
    EXPECT_EQ(written.size(), 8 + s.Bytes.size()) << static_cast<int>(e);
    EXPECT_TRUE(written == "before" + CrLf + s.Bytes) << static_cast<int>(e);
  }
}

// A LASTCALL.BBS of 1,000,000 records (118,000,000 bytes), a quarter of
// them listed: the bulletin is written within a few megabytes, as the
// histories are, its rows going out as they are made.
TEST(WriteCallers, HugeLastCallBbsInBoundedMemory) {
#if defined(MEMORY_FIGURES_HIDDEN)
  GTEST_SKIP() << "the address sanitizer's shadow and quarantine hide the program's own use";
#else
  Fixture f;
  f.settings.IncludeHidden = false;
  f.settings.ANSi = false;
  f.settings.AVATAR = false;
  constexpr int Records = 1000000;
  {
    std::ofstream out(f.root / "SYS" / "LASTCALL.BBS", std::ios::binary);
    std::string buffer;
    for (int i = 0; i < Records; ++i) {
      BbsCallRecord call = Call("Caller " + std::to_string(i), 14400, 2);
      if (i % 4 != 0) call.Flags = 1;  // hidden: read, not listed
      const BbsCallBytes bytes = EncodeBbsCallRecord(call);
      buffer.append(bytes.begin(), bytes.end());
      // Writes about a megabyte at a time, and whatever is left with the last record.
      if (buffer.size() >= 1 << 20 || i == Records - 1) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
      }
    }
  }
  ASSERT_EQ(fs::file_size(f.root / "SYS" / "LASTCALL.BBS"), Records * BbsCallRecordSize);
  // Taken after the input file is made and just before the peak is reset, so the difference covers
  // the pass and the commit only.
  const long before = StatusKilobytes("VmRSS");
  ResetPeakMemory();
  EXPECT_EQ(f.Pass(), CallersOutcome::Written);
  CommitBulletins(f.bulletins);
  const long peak = StatusKilobytes("VmHWM");
  ASSERT_GT(before, 0);
  // The bulletin has 250,000 rows of 68 bytes, about 17 million bytes, so a pass that kept it in
  // memory would go past this limit of 8 megabytes.
  EXPECT_LT(peak - before, 8 * 1024) << "peak " << peak << " kB, before " << before << " kB";
  const std::string written = ReadFileBytes(f.root / "TXT" / "VESPERA.ASC");
  // 999996 is the last multiple of 4 below a million, so this is the last listed row; finding it
  // shows that the pass reached the end of the file.
  const std::string last =
      CrLf + AsciiRow("", "Caller 999996", "14400", "2", "10:05", "10:30", "Springfield") + CrLf;
  EXPECT_NE(written.find(last), std::string::npos);
  // last carries a line end on both sides; less one of them it is the length of a row, here of the
  // shortest kind times the number listed.
  EXPECT_GT(written.size(), std::size_t{Records / 4} * (last.size() - 2));
#endif
}

TEST(WriteCallers, NothingForAnEmulationThatIsOffOrUnnamed) {
  Fixture f;
  f.WriteLastCalls({Call("Ann Other", 2400)});
  f.settings.AVATAR = false;
  NameOf(NamesOf(f.settings, BulletinKind::Callers), Emulation::Ascii) = "";
  // One bulletin is enough for Written. The other two must not leave even an empty file behind.
  EXPECT_EQ(f.Pass(), CallersOutcome::Written);
  CommitBulletins(f.bulletins);
  EXPECT_EQ(EntryNames(f.root / "TXT"), std::vector<std::string>{"VESPERA.ANS"});

  Fixture none;
  none.WriteLastCalls({Call("Ann Other", 2400)});
  none.settings.ANSi = false;
  none.settings.AVATAR = false;
  NameOf(NamesOf(none.settings, BulletinKind::Callers), Emulation::Ascii) = "";
  // With no emulation left to write, the outcome is NotWanted although there are calls to list.
  EXPECT_EQ(none.Pass(), CallersOutcome::NotWanted);
  CommitBulletins(none.bulletins);
  EXPECT_TRUE(EntryNames(none.root / "TXT").empty());
}

TEST(WriteCallers, UnopenableLastCallsWritesNothing) {
  Fixture f;  // no LASTCALL.BBS at all
  // A missing LASTCALL.BBS gives this outcome. Nothing may be staged either: a bulletin begun
  // before the failure would be put in place by a later commit.
  EXPECT_EQ(f.Pass(), CallersOutcome::LastCallsFail);
  EXPECT_TRUE(f.bulletins.Bulletins.empty());
  EXPECT_FALSE(fs::exists(f.root / "TXT" / "VESPERA.ASC"));
}

}  // namespace
