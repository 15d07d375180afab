/*
 * Checks how control-file text changes a settings record, from splitting a line into key and value
 * up to reading a file from disk. Most cases build a default record, run text through the reader,
 * and compare its full dump with a second default record changed by hand, so a stray change in an
 * unrelated field fails too. Other tests call the value parsers, the key lookup and the
 * line-by-line reader directly. The last group takes its keys from the writer's output and from
 * the settings table, which ties reader, writer and table together. Random and oversized input is
 * checked against a set of invariants instead of an expected record.
 */
#include "common/control_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "common/control_writer.h"
#include "common/net_address.h"
#include "common/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/settings_dump.h"
#include "tests/support/temp_tree.h"

namespace {

// Supplies the common starting point for expected and actual records, so any difference between
// two dumps comes from the text applied.
Settings Defaults() {
  Settings s;
  SetDefaults(s);
  return s;
}

// Passes the text on exactly as given, adding no line end, so callers can test a last line that
// has none.
Settings AfterText(const std::string& text) {
  Settings s = Defaults();
  ApplyControlText(s, text);
  return s;
}

// Mirrors what one ASC_Bulletin or ANS_Bulletin line does: one name for one emulation, copied to
// every bulletin kind, with the other emulations left alone.
void SetAllNames(Settings& s, Emulation e, const std::string& name) {
  for (BulletinKind kind : AllBulletinKinds) NameOf(NamesOf(s, kind), e) = name;
}

// Effect is applied to a fresh default record to build the expected one, so a case lists only the
// differences and everything it leaves out must stay at its default.
struct LineCase {
  const char* Text;                       // control-file text; lines end in CR LF unless shown
  std::function<void(Settings&)> Effect;  // what it changes from the defaults
};

// Stands for a text that leaves the record equal to the defaults. That covers ignored lines and
// also pairs where a later unknown word brings the default choice back, as with FD220 followed by
// BinkleyTerm.
void Nothing(Settings&) {}

TEST(ReadControl, LinesAndTheirEffects) {
  // Kinds differ in how they treat a bad value. A yes/no or colour word that isn't recognised
  // leaves the field alone, but a number that can't be read stores 0, as "38,400" does.
  // MailerNodes wraps to 16 bits: 70000 - 65536 = 4464, and 40000 - 65536 = -25536. AVT_Bulletin
  // changes nothing because, unlike its ASC and ANS counterparts, it is not a key.
  const LineCase cases[] = {
      {"MultiLine Yes", [](Settings& s) { s.MultiLine = true; }},
      {"MultiLine=Yes", [](Settings& s) { s.MultiLine = true; }},
      {"multiline = YES", [](Settings& s) { s.MultiLine = true; }},
      {"MULTILINE\ton", [](Settings& s) { s.MultiLine = true; }},
      {"  MultiLine   true   ", [](Settings& s) { s.MultiLine = true; }},
      {"MultiLine", Nothing},
      {"MultiLine =", Nothing},
      {"MultiLine maybe", Nothing},
      {"MultiLine yes please", Nothing},
      {"; MultiLine Yes", Nothing},
      {" ; MultiLine Yes", Nothing},
      {"Frobnicate Yes", Nothing},
      {"IncludeHidden off", [](Settings& s) { s.IncludeHidden = false; }},
      {"EnterPrompt FALSE", [](Settings& s) { s.EnterPrompt = false; }},
      {"RA_To_FD_Import yes", [](Settings& s) { s.RA_To_Mailer_Import = true; }},
      {"ra_to_im_import on", [](Settings& s) { s.RA_To_Mailer_Import = true; }},
      {"RA_To_Mailer_Import True", [](Settings& s) { s.RA_To_Mailer_Import = true; }},
      {"LocalBaud 38,400", [](Settings& s) { s.LocalBaud = 0; }},
      {"LocalBaud 19200", [](Settings& s) { s.LocalBaud = 19200; }},
      {"LocalBaud -300", [](Settings& s) { s.LocalBaud = -300; }},
      {"LocalBaud 999999", [](Settings& s) { s.LocalBaud = 999999; }},  // kept as written
      {"LocalBaud $10", [](Settings& s) { s.LocalBaud = 16; }},
      {"LocalBaud 1\r\nLocalBaud 2", [](Settings& s) { s.LocalBaud = 2; }},
      {"MailerNodes 70000", [](Settings& s) { s.MailerNodes = 4464; }},
      {"MailerNodes 40000", [](Settings& s) { s.MailerNodes = -25536; }},
      {"MailerNodes four", [](Settings& s) { s.MailerNodes = 0; }},
      {"Mailer FD211",
       [](Settings& s) {
         // A mailer choice is held as a number, a text and two flags that have to change together.
         // FD211 shares number 3 with FD212 and FD21x, so the stored text is the common "FD21x"
         // and not the word from the file.
         s.MailerSoftware = 3;
         s.MailerSoftwareName = "FD21x";
         s.MailerIsFrontDoor = true;
       }},
      {"MailerSoftware im",
       [](Settings& s) {
         // Only the InterMail flag is raised here; the FrontDoor flag belongs to numbers 2 to 4
         // and stays false.
         s.MailerSoftware = 5;
         s.MailerSoftwareName = "IM";
         s.MailerIsInterMail = true;
       }},
      {"MailerSoftware FD220\r\nMailerSoftware BinkleyTerm", Nothing},
      {"Mailer FD202\r\nMailer off", Nothing},
      {"BBSSoftware RA250",
       [](Settings& s) {
         s.BBSSoftware = 2;
         s.BBSSoftwareName = "RA250";
       }},
      {"BBSSoftware RA250\r\nBBSSoftware RA300", Nothing},
      {"BBSSoftware ra250\r\nBBSSoftware ra201", Nothing},
      {"Caller.Name LightGray", [](Settings& s) { s.Caller.Name = 7; }},
      {"caller.name 7", [](Settings& s) { s.Caller.Name = 7; }},
      {"Caller.Name LightGrey", Nothing},
      {"Caller.Name 07", Nothing},
      {"Caller.Name +7", Nothing},
      {"Caller.Name 16", Nothing},
      {"NameColour 4", [](Settings& s) { s.Caller.Name = 4; }},
      {"Fax.Start BLACK", [](Settings& s) { s.Fax.Start = 0; }},
      {"FaxStartColour 0", Nothing},  // the fax colours have no other spelling
      {"ASC_Bulletin C:\\TEXT\\TODAY.TXT",
       [](Settings& s) { SetAllNames(s, Emulation::Ascii, "TODAY.TXT"); }},
      {"ANS_Bulletin today.ans", [](Settings& s) { SetAllNames(s, Emulation::Ansi, "TODAY.ANS"); }},
      {"AVT_Bulletin today.avt", Nothing},
      {"ASC_Bulletin TODAY.TXT\r\nASC_InBound INB.ASC",
       [](Settings& s) {
         // The order matters: the ASC_Bulletin line fills all kinds first, then the later
         // ASC_InBound line replaces one of them.
         SetAllNames(s, Emulation::Ascii, "TODAY.TXT");
         NameOf(NamesOf(s, BulletinKind::Inbound), Emulation::Ascii) = "INB.ASC";
       }},
      {"ANS_InBound averyverylongname.ansi",
       [](Settings& s) {
         // The part before the dot is cut to eight characters and the extension to three, then
         // both are put in upper case: "averyverylongname" gives AVERYVER and "ansi" gives ANS.
         NameOf(NamesOf(s, BulletinKind::Inbound), Emulation::Ansi) = "AVERYVER.ANS";
       }},
      {"ANS_FaxOut Off",
       [](Settings& s) { NameOf(NamesOf(s, BulletinKind::FaxOut), Emulation::Ansi).clear(); }},
      {"ASC_Vespera yes",
       [](Settings& s) { NameOf(NamesOf(s, BulletinKind::Callers), Emulation::Ascii) = "YES"; }},
      {"AVT_Vespera my  file.txt  ",
       [](Settings& s) {
         // The value runs to the end of the line, so the two inner blanks survive while the
         // trailing ones are dropped.
         NameOf(NamesOf(s, BulletinKind::Callers), Emulation::Avatar) = "MY  FILE.TXT";
       }},
      {"AVT_Vespera = a=b",
       [](Settings& s) { NameOf(NamesOf(s, BulletinKind::Callers), Emulation::Avatar) = "A=B"; }},
      {"SystemAddress 3:100/200",
       [](Settings& s) {
         // An address without a point part gets point 0.
         s.SystemAddress = NetAddress{3, 100, 200, 0};
       }},
      {"SystemAddress 3:100/200.7@fidonet",
       [](Settings& s) {
         // The point after the dot is kept, while the domain after the @ has no place in the
         // stored address.
         s.SystemAddress = NetAddress{3, 100, 200, 7};
       }},
      {"SystemAddress 3:100/200\r\nSystemAddress 201",
       [](Settings& s) {
         // A bare number is only the node. Zone 3 and net 100 come from the address already in the
         // record, so the result depends on the line before it.
         s.SystemAddress = NetAddress{3, 100, 201, 0};
       }},
      {"SystemAddress 3:100/200.5\r\nSystemAddress x:7/8",
       [](Settings& s) {
         // A zone that can't be read becomes 0 and does not fall back to the earlier 3. Point 5 of
         // the first line doesn't carry over either.
         s.SystemAddress = NetAddress{0, 7, 8, 0};
       }},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Settings expected = Defaults();
    c.Effect(expected);
    // Comparing dumps of the whole record, not one field, is what makes the cases with no effect
    // meaningful.
    EXPECT_EQ(Dump(AfterText(std::string(c.Text) + "\r\n")), Dump(expected));
  }
}

TEST(ReadControl, EveryYesNoKeyReachesItsOwnField) {
  const struct {
    const char* Key;
    // A pointer to member lets one loop flip and check a different field for each key.
    bool Settings::*Field;
  } cases[] = {
      {"RA_To_Mailer_Import", &Settings::RA_To_Mailer_Import},
      {"Fax_To_Mailer_Import", &Settings::Fax_To_Mailer_Import},
      {"MultiLine", &Settings::MultiLine},
      {"IncludeSysop", &Settings::IncludeSysop},
      {"IncludeHidden", &Settings::IncludeHidden},
      {"UseHandles", &Settings::UseHandles},
      {"ASCII", &Settings::ASCII},
      {"ANSi", &Settings::ANSi},
      {"AVATAR", &Settings::AVATAR},
      {"EnterPrompt", &Settings::EnterPrompt},
      {"MaskLocal", &Settings::MaskLocal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    Settings expected = Defaults();
    // The word written is the opposite of the default. Writing the default value would pass even
    // if the key were ignored or reached the wrong field.
    expected.*c.Field = !(expected.*c.Field);
    const char* word = expected.*c.Field ? " On" : " Off";
    EXPECT_EQ(Dump(AfterText(std::string(c.Key) + word)), Dump(expected));
  }
}

// Each colour key and its older spelling set the colour of the key's row
// (whose field the schema's tests check).
TEST(ReadControl, EveryColourKeyAndSynonymReachesItsOwnField) {
  const struct {
    const char* Key;
    const char* Synonym;  // nullptr: none
  } cases[] = {
      {"Main.Title", "TitleColour"},
      {"Main.TitleUnderline", "TitleUnderlineColour"},
      {"Main.Header", "HeadingColour"},
      {"Main.HeaderUnderline", "HeadingUnderlineColour"},
      {"Caller.Node", "NodeColour"},
      {"Caller.Name", "NameColour"},
      {"Caller.Location", "LocationColour"},
      {"Caller.TimesCalled", "CalledColour"},
      {"Caller.BaudRate", "BaudColour"},
      {"Caller.LogOn", "LogOnColour"},
      {"Caller.LogOff", "LogOffColour"},
      {"Mail.TimeCalled", "MailTimeColour"},
      {"Mail.SystemName", "MailSystemColour"},
      {"Mail.ReceivedBytes", "MailRcvdColour"},
      {"Mail.SentBytes", "MailSentColour"},
      {"Mail.NodeAddress", "MailNodeColour"},
      {"Fax.SystemName", nullptr},
      {"Fax.PageCount", nullptr},
      {"Fax.ReceivedBytes", nullptr},
      {"Fax.Start", nullptr},
      {"Fax.Finish", nullptr},
      {"Fax.BaudRate", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    const SettingRow* row = SettingRowOf(c.Key);
    // An assertion and not an expectation, because the row is dereferenced just below.
    ASSERT_NE(row, nullptr);
    Settings expected = Defaults();
    // Colour 3 is cyan. The key is tried with the name and the synonym with the number, so both
    // spellings of the value have to reach the same field.
    row->Colour(expected) = 3;
    EXPECT_EQ(Dump(AfterText(std::string(c.Key) + " cyan")), Dump(expected));
    if (c.Synonym != nullptr) {
      EXPECT_EQ(Dump(AfterText(std::string(c.Synonym) + " 3")), Dump(expected));
    }
  }
}

TEST(ReadControl, EveryFileNameKeyReachesItsOwnName) {
  // Rows must follow the numeric order of BulletinKind and columns that of Emulation, since the
  // loops index the table with the enum values. Reordering either enum means reordering this
  // table.
  const char* keys[BulletinKindCount][EmulationCount] = {
      {"ASC_Vespera", "ANS_Vespera", "AVT_Vespera"},
      {"ASC_InBound", "ANS_InBound", "AVT_InBound"},
      {"ASC_OutBound", "ANS_OutBound", "AVT_OutBound"},
      {"ASC_FaxIn", "ANS_FaxIn", "AVT_FaxIn"},
      {"ASC_FaxOut", "ANS_FaxOut", "AVT_FaxOut"},
  };
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      const std::string key = keys[static_cast<int>(kind)][static_cast<int>(e)];
      SCOPED_TRACE(key);
      Settings expected = Defaults();
      NameOf(NamesOf(expected, kind), e) = "NEW.TXT";
      EXPECT_EQ(Dump(AfterText(key + " new.txt")), Dump(expected));
      // The same expected record is reused with the name emptied: a "no" word as file name
      // switches that bulletin off, and the upper-case key shows that letter case doesn't matter.
      NameOf(NamesOf(expected, kind), e).clear();
      EXPECT_EQ(Dump(AfterText(UpperCase(key) + " FALSE")), Dump(expected));
    }
  }
}

// CR and LF each end a line on their own. However a mixed pair such as LF CR is split, it can add
// no more than an empty line, and empty or blank lines change nothing.
TEST(ReadControl, LineEnds) {
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"CR LF", "MultiLine Yes\r\nUseHandles Yes\r\n"},
      {"CR alone", "MultiLine Yes\rUseHandles Yes\r"},
      {"LF alone", "MultiLine Yes\nUseHandles Yes\n"},
      {"LF CR", "MultiLine Yes\n\rUseHandles Yes"},
      {"blank lines between", "\r\n\r\nMultiLine Yes\r\n\n\r\n  \t \r\nUseHandles Yes"},
      {"no end on the last line", "MultiLine Yes\r\nUseHandles Yes"},
  };
  Settings expected = Defaults();
  expected.MultiLine = true;
  expected.UseHandles = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Dump(AfterText(c.Text)), Dump(expected));
  }
}

TEST(ReadControl, CtrlZEndsTheFileWhereverItStands) {
  Settings expected = Defaults();
  expected.MultiLine = true;
  // Text in front of the Ctrl-Z on the same line still counts, so the name is ABC, while DEF and
  // the UseHandles line are never read.
  NameOf(NamesOf(expected, BulletinKind::Callers), Emulation::Ascii) = "ABC";
  // The literal is split after \x1a because D, E and F are hex digits and would otherwise be taken
  // into the escape.
  EXPECT_EQ(Dump(AfterText("MultiLine Yes\r\nASC_Vespera ABC\x1a"
                           "DEF\r\nUseHandles Yes\r\n")),
            Dump(expected));
  // A Ctrl-Z standing alone ends the file before its next line.
  expected = Defaults();
  expected.MultiLine = true;
  EXPECT_EQ(Dump(AfterText("MultiLine Yes\r\n\x1a\r\nUseHandles Yes\r\n")), Dump(expected));
  // With Ctrl-Z as the first byte the text counts as empty.
  EXPECT_EQ(Dump(AfterText("\x1aMultiLine Yes\r\n")), Dump(Defaults()));
}

TEST(ReadControl, OnlyTheFirst255CharactersOfALineCount) {
  // The number fills positions 251 to 255; what follows is cut off and the
  // rest of the line is skipped, not read as a line of its own.
  std::string line = "LocalBaud";
  // "LocalBaud" has 9 characters, so 241 blanks bring the line to 250 and the five digits end
  // exactly at 255.
  line.append(250 - line.size(), ' ');
  line += "12345";
  // Ties the layout to the reader's limit: if ControlLineMax changes, this stops the test before
  // the cut falls somewhere else in the number.
  ASSERT_EQ(line.size(), ControlLineMax);
  Settings expected = Defaults();
  // A wrong cut shows up here: one character more would give 123456. UseHandles stays at its
  // default because it stands in the skipped rest, and MultiLine proves that reading goes on with
  // the next real line.
  expected.LocalBaud = 12345;
  expected.MultiLine = true;
  EXPECT_EQ(Dump(AfterText(line + "678 UseHandles Yes\r\nMultiLine Yes\r\n")), Dump(expected));

  // A key standing beyond the cut is never seen.
  std::string late(260, ' ');
  // The key starts at position 261, so the 255 characters that count are all blanks.
  late += "UseHandles Yes";
  EXPECT_EQ(Dump(AfterText(late + "\r\n")), Dump(Defaults()));
}

// Blanks, tabs and "=" separate key from value, and leading ones are skipped. After the value has
// begun, "=" is ordinary text, so "key = a = b" gives "a = b". A key without a value counts as not
// found.
TEST(SplitKeyValue, KeyAndValue) {
  const struct {
    const char* Line;
    bool Found;
    const char* Key;
    const char* Value;
  } cases[] = {
      {"key   some  value  ", true, "key", "some  value"},
      {"key=value", true, "key", "value"},
      {"key = a = b", true, "key", "a = b"},
      {"=key value", true, "key", "value"},
      {"\tkey\tvalue\t", true, "key", "value"},
      {"key", false, "", ""},
      {"key =", false, "", ""},
      {"key=", false, "", ""},
      {"", false, "", ""},
      {" \t \t", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // Both outputs start with old text to show that a failed split empties them and doesn't leave
    // the previous line's key behind.
    std::string key = "old";
    std::string value = "old";
    EXPECT_EQ(SplitKeyValue(c.Line, key, value), c.Found);
    EXPECT_EQ(key, c.Key);
    EXPECT_EQ(value, c.Value);
  }
}

TEST(ParseBulletinFileName, NamesAndPaths) {
  const struct {
    // A std::string and not a plain pointer, because one case holds a NUL in the middle: its nine
    // bytes would otherwise end after "ab".
    std::string Value;
    const char* Name;
  } cases[] = {
      {"C:\\TEXT\\TODAY.TXT", "TODAY.TXT"},
      {"today.txt", "TODAY.TXT"},
      {"averyverylongname.ansi", "AVERYVER.ANS"},
      {"name.toolong", "NAME.TOO"},
      {"a.b.c", "A.B.C"},
      {"noext", "NOEXT"},
      {"verylongnoext", "VERYLONG"},
      {"yes", "YES"},
      {"my  file.txt", "MY  FILE.TXT"},
      {"\x8e"
       "bc.txt",
       "\x8e"
       "BC.TXT"},  // code page 437 letters pass unchanged
      {"Off", ""},
      {"NO", ""},
      {"false", ""},
      {"C:\\TEXT\\", ""},
      {"C:", ""},
      {"C:today.txt", "TODAY.TXT"},
      // Nothing can lead out of the text-files directory.
      {"/srv/bbs/", ""},
      {"../../etc/passwd", "PASSWD"},
      {"..\\..\\AUTOEXEC.BAT", "AUTOEXEC.BAT"},
      {"sub/dir\\name.ans", "NAME.ANS"},
      {"..", ""},
      {".", ""},
      {"text/..", ""},
      {"C:..", ""},
      {"...", "..."},
      {".hidden", ".HID"},
      {std::string("ab\0cd.txt", 9), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    // The name is what follows the last slash, backslash or colon, so "../../etc/passwd" leaves
    // PASSWD. An empty result means no file: it comes from the "no" words, from a path ending in a
    // separator, from "." and "..", and from a name with a NUL.
    EXPECT_EQ(ParseBulletinFileName(c.Value), c.Name);
  }
}

// The names the generator writes as they stand and DOS can hold: each is
// kept by ParseBulletinFileName as it is.
TEST(IsDosFileName, EightCharactersADotAndThree) {
  // Includes names at the limits: eight characters without a dot, and eight, a dot and three.
  // Punctuation such as $, ~ and braces is allowed.
  for (const char* name : {"A", "VESPERA.ASC", "ABCDEFGH.ABC", "12345678", "A.B", "$$$.TMP",
                           "MY-LOG_1.(~)", "{X}!#%&@.^`'"}) {
    EXPECT_TRUE(IsDosFileName(name)) << name;
    // A name that passes the check must survive the reader unchanged, or the file the generator
    // writes and the name read back from the control file would differ.
    EXPECT_EQ(ParseBulletinFileName(name), name) << name;
  }
  // Each name breaks one of the rules: an empty part before or after the dot, a part that is too
  // long, a second dot, lower case, a blank or control character, a reserved sign, or a byte above
  // ASCII.
  for (const char* name : {"", ".", "..", ".KS2", "ABC.", "ABCDEFGHI", "A.BCDE", "A.B.C",
                           "a.asc", "A B", "A*.ASC", "A?", "C:A", "A\\B", "A/B", "A=B", "A;B",
                           "A+B", "A,B", "A[B]", "A|B", "A<B>", "A\"B", "NOE\xea", "\x8e", "A\x7f",
                           "A\t"}) {
    EXPECT_FALSE(IsDosFileName(name)) << name;
  }
}

TEST(ParseColour, NumbersAndNames) {
  // A number must be written in its plain form, so "07", "+7" and " 7" are refused although their
  // value is in range. Names need the exact spelling in any letter case.
  const struct {
    const char* Value;
    int Stored;  // -1: unchanged
  } cases[] = {
      {"0", 0},          {"15", 15},       {"9", 9},           {"black", 0},
      {"BLUE", 1},       {"LightGray", 7}, {"darkgray", 8},    {"LightMagenta", 13},
      {"white", 15},     {"yellow", 14},   {"07", -1},         {"+7", -1},
      {"16", -1},        {"-1", -1},       {" 7", -1},         {"grey", -1},
      {"lightgrey", -1}, {"", -1},         {"light gray", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    // 99 lies outside the colours 0 to 15, so an untouched target can't be mistaken for a stored
    // colour.
    ColourNumber target = 99;
    EXPECT_EQ(ParseColour(c.Value, target), c.Stored >= 0);
    EXPECT_EQ(int{target}, c.Stored >= 0 ? c.Stored : 99);
  }
}

TEST(ParseYesNo, WordsInAnyCase) {
  const struct {
    const char* Value;
    int Stored;  // -1: unchanged
  } cases[] = {
      {"yes", 1}, {"TRUE", 1}, {"On", 1}, {"no", 0},    {"False", 0}, {"OFF", 0},
      {"y", -1},  {"1", -1},   {"", -1},  {"yes!", -1}, {"ja", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    // Both starting values are needed: with false alone, a refused word that wrongly stored false
    // would go unnoticed.
    for (bool start : {false, true}) {
      bool target = start;
      EXPECT_EQ(ParseYesNo(c.Value, target), c.Stored >= 0);
      EXPECT_EQ(target, c.Stored >= 0 ? c.Stored == 1 : start);
    }
  }
}

TEST(ParseChoices, BbsAndMailerWords) {
  EXPECT_EQ(ParseBbsChoice("RA200"), BbsRa20x);
  EXPECT_EQ(ParseBbsChoice("ra202"), BbsRa20x);
  EXPECT_EQ(ParseBbsChoice("RA250"), BbsRa250);
  EXPECT_EQ(ParseBbsChoice("ra 250"), BbsRa20x);
  const struct {
    const char* Value;
    std::uint8_t Stored;
  } mailers[] = {
      {"None", 1},  {"no", 1},    {"OFF", 1},   {"false", 1}, {"FD202", 2}, {"fd211", 3},
      {"FD212", 3}, {"fd21X", 3}, {"fd220", 4}, {"IM", 5},    {"im22", 1},  {"frontdoor", 1},
  };
  for (const auto& m : mailers) {
    EXPECT_EQ(ParseMailerChoice(m.Value), m.Stored) << m.Value;
  }
}

// Walks the key file by hand in the order the reader needs: open, fetch pairs until false, close.
// Comment lines are skipped inside NextKeyValue, so callers see only complete pairs.
TEST(KeyFile, NextKeyValueOnlyWhileOpen) {
  KeyFile file;
  // A KeyFile that was never opened gives no pairs, so the call needs no check beforehand.
  EXPECT_FALSE(NextKeyValue(file));
  OpenKeyText(file, "; comment\r\nFirst one\r\nsecond Two  Words\r\nalone\r\n");
  ASSERT_TRUE(NextKeyValue(file));
  EXPECT_EQ(file.Key, "First");
  EXPECT_EQ(file.Value, "one");
  ASSERT_TRUE(NextKeyValue(file));
  EXPECT_EQ(file.Key, "second");
  EXPECT_EQ(file.Value, "Two  Words");
  // "alone" has no value and is passed over, which brings the reader to the end. Key and Value are
  // emptied there so that the last pair can't be used twice.
  EXPECT_FALSE(NextKeyValue(file));
  EXPECT_EQ(file.Key, "");
  EXPECT_EQ(file.Value, "");
  OpenKeyText(file, "Key value\r\n");
  // A line is still unread here, so the false result below comes from the closing and not from the
  // end of the text.
  CloseKeyFile(file);
  EXPECT_FALSE(file.Open);
  EXPECT_FALSE(NextKeyValue(file));
}

// Whatever the bytes, the record keeps its invariants and no name can lead
// out of the text-files directory.
void ExpectSound(const Settings& s) {
  EXPECT_GE(s.BBSSoftware, 1);
  EXPECT_LE(s.BBSSoftware, 2);
  // The text and the two mailer flags are derived from the numbers. Code that sets a number
  // without them breaks these checks.
  EXPECT_EQ(s.BBSSoftwareName, BbsSoftwareText(s.BBSSoftware));
  EXPECT_GE(s.MailerSoftware, 1);
  EXPECT_LE(s.MailerSoftware, 5);
  EXPECT_EQ(s.MailerSoftwareName, MailerSoftwareText(s.MailerSoftware));
  EXPECT_EQ(s.MailerIsFrontDoor, s.MailerSoftware >= 2 && s.MailerSoftware <= 4);
  EXPECT_EQ(s.MailerIsInterMail, s.MailerSoftware == 5);
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Colour) {
      EXPECT_LE(ColourValue(s, row), 15) << row.Key;
    }
  }
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      const std::string& name = NameOf(NamesOf(s, kind), e);
      EXPECT_LE(name.size(), BulletinNameMax);
      // The explicit length 4 puts the closing NUL into the search set; without it the string
      // would stop after the colon.
      EXPECT_EQ(name.find_first_of(std::string("\\/:\0", 4)), std::string::npos) << name;
      EXPECT_NE(name, ".");
      EXPECT_NE(name, "..");
    }
  }
}

TEST(ReadControl, HostileInputKeepsTheRecordSound) {
  // The fixed seed gives the same sequence of bytes on each run, so a round that fails can be
  // repeated.
  std::mt19937 random(20240229);
  // Bytes that matter to the reader turn up often.
  const std::string special = std::string("\r\n\x1a=;:\\/. \t\0", 12);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const std::size_t length = random() % 4000;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned pick = random() % 4;
      // About one byte in four is drawn from the special set. Evenly random bytes would seldom
      // form line ends, separators or path signs in useful places.
      text += pick == 0 ? special[random() % special.size()] : static_cast<char>(random() % 256);
    }
    // Some rounds start their lines with real keys.
    if (round % 2 == 1) {
      // Puts random bytes behind a file-name key, a mailer key and a colour key, which random text
      // would hardly ever spell. A Ctrl-Z inside the bytes ends the reading early, so the later
      // keys aren't reached in every round.
      text = "ASC_Vespera " + text + "\r\nMailer " + text + "\nCaller.Node " + text;
    }
    Settings s = Defaults();
    ApplyControlText(s, text);
    ExpectSound(s);
    // Stops at the first bad round and names it, which avoids a flood of failures from the rounds
    // after it.
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

TEST(ReadControl, HugeLinesWithoutEndsAreHarmless) {
  // One megabyte without any line end: one line, of which 255 characters
  // count.
  Settings s = AfterText("MultiLine Yes" + std::string(1 << 20, 'x'));
  // The value read is "Yes" followed by a run of x, which is no yes/no word, so MultiLine keeps
  // its default.
  EXPECT_EQ(Dump(s), Dump(Defaults()));
  // The same, then a lone LF and a real line.
  s = AfterText("ASC_Vespera " + std::string(1 << 20, '/') + "\nUseHandles Yes");
  Settings expected = Defaults();
  // The part of the value that counts is all slashes, and nothing follows the last one, so the
  // name becomes empty. The LF ends the skipped rest, so the UseHandles line is read as usual.
  NameOf(NamesOf(expected, BulletinKind::Callers), Emulation::Ascii).clear();
  expected.UseHandles = true;
  EXPECT_EQ(Dump(s), Dump(expected));
  // Only separators and blanks.
  ExpectSound(AfterText(std::string(100000, '=')));
  ExpectSound(AfterText(std::string(100000, ';')));
  ExpectSound(AfterText(std::string(100000, '\r')));
}

class ControlFileDir : public ::testing::Test {
 protected:
  TempTree Temp{"control_reader_test"};
  // Must stay below Temp: members are initialised in the order of declaration, and this one reads
  // Temp.Root.
  std::filesystem::path Dir = Temp.Root;
};

TEST_F(ControlFileDir, ReadsTheFileUnderAnyLetterCase) {
  // The file is created in lower case and asked for in upper case, so on a file system that tells
  // the two apart the reader has to search for the name itself.
  WriteFileBytes(Dir / "vespera.ctl", "MultiLine Yes\r\nMailer FD220\r\n");
  Settings s = Defaults();
  ReadControlFile(s, Dir.string() + "/VESPERA.CTL");
  Settings expected = Defaults();
  expected.MultiLine = true;
  // Goes through the setter so that number, text and flags of the expected record change together.
  SetMailerSoftware(expected, MailerFd220);
  EXPECT_EQ(Dump(s), Dump(expected));
}

TEST_F(ControlFileDir, AMissingOrUnusableFileLeavesTheSettings) {
  // Two values differ from the defaults, so a reader that resets the record before it finds the
  // file missing would be caught.
  Settings start = Defaults();
  start.LocalBaud = 1234;
  start.UseHandles = true;

  Settings s = start;
  ReadControlFile(s, Dir.string() + "/VESPERA.CTL");
  EXPECT_EQ(Dump(s), Dump(start));

  // Opening a directory can succeed on some systems, so a path that exists is not enough to make a
  // control file.
  std::filesystem::create_directories(Dir / "VESPERA.CTL");  // a directory, not a file
  ReadControlFile(s, Dir.string() + "/VESPERA.CTL");
  EXPECT_EQ(Dump(s), Dump(start));

  ReadControlFile(s, "");
  EXPECT_EQ(Dump(s), Dump(start));

  KeyFile file;
  EXPECT_FALSE(OpenKeyFile(file, Dir.string() + "/NOSUCH.CTL"));
  EXPECT_FALSE(file.Open);
}

TEST_F(ControlFileDir, LongPathsAreNotCut) {
  const std::string deep(100, 'd');
  WriteFileBytes(Dir / deep / "VESPERA.CTL", "LocalBaud 2400\r\n");
  const std::string path = Dir.string() + "/" + deep + "/VESPERA.CTL";
  // Guards the test itself: the length of the temporary root varies, and with a short path the
  // check below would prove nothing.
  ASSERT_GT(path.size(), 127u);
  Settings s = Defaults();
  ReadControlFile(s, path);
  EXPECT_EQ(s.LocalBaud, 2400);
}

TEST_F(ControlFileDir, AnEmptyFileChangesNothing) {
  WriteFileBytes(Dir / "VESPERA.CTL", "");
  Settings s = Defaults();
  KeyFile file;
  // An empty file opens successfully, unlike a missing one; it just yields no pair.
  EXPECT_TRUE(OpenKeyFile(file, Dir.string() + "/VESPERA.CTL"));
  EXPECT_FALSE(NextKeyValue(file));
  CloseKeyFile(file);
  ReadControlFile(s, Dir.string() + "/VESPERA.CTL");
  EXPECT_EQ(Dump(s), Dump(Defaults()));
}

// Every key that the utility writes is known under its own spelling, in
// any letter case, as the row the writer wrote it from; the words that are
// no key are not.
TEST(FindSettingKey, EveryWrittenKeyIsKnownUnderItsName) {
  // The writer's own output serves as the list of keys, so a key added to the writer but not to
  // the lookup fails here without any change to the test.
  const std::string text = ControlFileText(Defaults());
  std::istringstream lines(text);
  int keys = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() == ';') continue;
    // Relies on the writer putting a blank right after each key.
    const std::string key = line.substr(0, line.find(' '));
    ++keys;
    for (const std::string& spelt : {key, LowerCase(key), UpperCase(key)}) {
      const SettingKey found = FindSettingKey(spelt);
      ASSERT_NE(found.Row, nullptr) << spelt;
      EXPECT_EQ(found.Row, SettingRowOf(key)) << spelt;
      EXPECT_EQ(KeyText(found), key) << spelt;
    }
  }
  // Catches a row of the settings table that the writer leaves out, which the loop above could not
  // notice.
  EXPECT_EQ(keys, static_cast<int>(SettingRows().size()));
  // Near misses: misspelt keys, group names and prefixes standing alone, and separators. The
  // lookup needs the whole key and never settles for the closest one.
  for (const char* word : {"IncludeHiden", "MailerSoftwre", "MultiLines", "Caller", "Main.",
                           "ASC_", "AVT_Bulletin", "", "=", ";MultiLine"}) {
    const SettingKey found = FindSettingKey(word);
    EXPECT_FALSE(found.Known()) << word;
    EXPECT_EQ(KeyText(found), "") << word;
  }
}

TEST(FindSettingKey, KindsAndTargets) {
  EXPECT_EQ(KindOf(FindSettingKey("bbssoftware")), SettingKind::BbsChoice);
  EXPECT_EQ(KindOf(FindSettingKey("MAILER")), SettingKind::MailerChoice);
  EXPECT_EQ(KeyText(FindSettingKey("MAILER")), "MailerSoftware");
  EXPECT_EQ(KindOf(FindSettingKey("SystemAddress")), SettingKind::Address);
  // A row points to its field through the member that fits the field's type: Short for
  // MailerNodes, which is why that value wraps, and Long for LocalBaud.
  EXPECT_EQ(FindSettingKey("MailerNodes").Row->Short, &Settings::MailerNodes);
  EXPECT_EQ(FindSettingKey("LocalBaud").Row->Long, &Settings::LocalBaud);
  const SettingKey multiLine = FindSettingKey("multiline");
  EXPECT_EQ(KindOf(multiLine), SettingKind::YesNo);
  EXPECT_EQ(multiLine.Row->Flag, &Settings::MultiLine);
  EXPECT_EQ(FindSettingKey("RA_TO_IM_IMPORT").Row->Flag, &Settings::RA_To_Mailer_Import);
  EXPECT_EQ(FindSettingKey("ra_to_fd_import").Row->Flag, &Settings::RA_To_Mailer_Import);
  const SettingKey logOn = FindSettingKey("LogOnColour");
  EXPECT_EQ(KindOf(logOn), SettingKind::Colour);
  EXPECT_EQ(KeyText(logOn), "Caller.LogOn");
  Settings s = Defaults();
  // Compares addresses, not values, since two colours can hold the same number and still be
  // different fields.
  EXPECT_EQ(&logOn.Row->Colour(s), &s.Caller.LogOn);
  const SettingKey faxOut = FindSettingKey("avt_faxout");
  EXPECT_EQ(KindOf(faxOut), SettingKind::FileName);
  EXPECT_EQ(faxOut.Row->Bulletin, BulletinKind::FaxOut);
  EXPECT_EQ(faxOut.Row->Flavour, Emulation::Avatar);
  // A key for one file name fills Row and leaves Every null; a key for all kinds, like
  // ANS_Bulletin below, does the reverse. Code that uses a found key has to look at which of the
  // two is set before it follows either.
  EXPECT_EQ(faxOut.Every, nullptr);
  const SettingKey every = FindSettingKey("ANS_BULLETIN");
  EXPECT_EQ(KindOf(every), SettingKind::FileName);
  EXPECT_EQ(KeyText(every), "ANS_Bulletin");
  ASSERT_NE(every.Every, nullptr);
  EXPECT_EQ(every.Every->Flavour, Emulation::Ansi);
  EXPECT_EQ(every.Row, nullptr);
}

// A synonym is known as the key it stands for, and applies as that key.
TEST(FindSettingKey, SynonymsStandForTheirKeys) {
  int synonyms = 0;
  for (const SettingRow& row : SettingRows()) {
    for (std::string_view synonym : row.Synonyms) {
      // Unused places in a row's synonym list are empty strings.
      if (synonym.empty()) continue;
      ++synonyms;
      SCOPED_TRACE(std::string(synonym));
      // The stored form has to be lower case already, so a synonym added to the table in mixed
      // case fails here.
      EXPECT_EQ(synonym, LowerCase(synonym)) << "synonyms are kept in lower case";
      EXPECT_EQ(FindSettingKey(UpperCase(synonym)).Row, &row);
      Settings viaKey = Defaults();
      Settings viaSynonym = Defaults();
      // Picks a word that suits the row's kind: "Yes" for a flag, "FD220" for the mailer and "Red"
      // for a colour. A synonym for a row of another kind would need a word of its own here.
      const std::string value = row.Kind == SettingKind::YesNo ? "Yes" : "Red";
      const std::string word = row.Kind == SettingKind::MailerChoice ? "FD220" : value;
      ApplyKeyValue(viaKey, std::string(row.Key), word);
      ApplyKeyValue(viaSynonym, std::string(synonym), word);
      EXPECT_EQ(Dump(viaSynonym), Dump(viaKey));
      // Without this check the comparison above would also pass if both the key and its synonym
      // were ignored.
      EXPECT_NE(Dump(viaSynonym), Dump(Defaults()));
    }
  }
  // Sixteen colour synonyms, two for RA_To_Mailer_Import and one for MailerSoftware. Adding or
  // removing a synonym means changing this count.
  EXPECT_EQ(synonyms, 19);
}

// Tells whether a value makes sense for its kind, which is stricter than applying it. "two" would
// be stored as the number 0 and "FrontDoor" as no mailer, yet both count as not understood here.
TEST(ControlValueUnderstood, ValuesOfEachKind) {
  const struct {
    SettingKind Kind;
    const char* Value;
    bool Understood;
  } cases[] = {
      {SettingKind::BbsChoice, "RA250", true},
      {SettingKind::BbsChoice, "ra202", true},
      {SettingKind::BbsChoice, "RA2.50", false},
      {SettingKind::MailerChoice, "FD220", true},
      {SettingKind::MailerChoice, "off", true},
      {SettingKind::MailerChoice, "FD2.20", false},
      {SettingKind::MailerChoice, "FrontDoor", false},
      {SettingKind::Address, "2:250/10", true},
      {SettingKind::Address, "2:250/10.1@fidonet", true},
      {SettingKind::Address, "10", true},
      {SettingKind::Address, "2:x/10", false},
      {SettingKind::Address, ":250/10", false},
      {SettingKind::Number, "2", true},
      {SettingKind::Number, " 28800 ", true},
      {SettingKind::Number, "$ff", true},
      {SettingKind::Number, "-1", true},
      {SettingKind::Number, "two", false},
      {SettingKind::Number, "28.8k", false},
      {SettingKind::Number, "", false},
      {SettingKind::YesNo, "Yes", true},
      {SettingKind::YesNo, "FALSE", true},
      {SettingKind::YesNo, "Yess", false},
      {SettingKind::YesNo, "1", false},
      {SettingKind::Colour, "LightBlue", true},
      {SettingKind::Colour, "15", true},
      {SettingKind::Colour, "Light Blue", false},
      {SettingKind::Colour, "16", false},
      {SettingKind::Colour, "grey", false},
      {SettingKind::FileName, "CALLERS.ASC", true},
      {SettingKind::FileName, "C:\\TXT\\CALLERS.ASC", true},
      {SettingKind::FileName, "Off", true},
      {SettingKind::FileName, "..", false},
      {SettingKind::FileName, "C:\\TXT\\", false},
      {SettingKind::FileName, "C:\\TXT\\NO", false},
  };
  for (const auto& c : cases) {
    // The brackets in the message make blanks and empty values visible when a case fails.
    EXPECT_EQ(ControlValueUnderstood(c.Kind, c.Value), c.Understood)
        << int(c.Kind) << " [" << c.Value << "]";
  }
}

}  // namespace
