/*
 * Checks the control-file writer from three sides: the exact text it produces, what the reader
 * makes of that text, and what a failed save leaves behind. Defaults and Varied supply the
 * settings, and VariedReadBack states what Varied should look like after a round trip. The fixture
 * gives each test a directory of its own, and its WrittenAndRead does the trip through a real
 * file. ExpectSameSettings then compares two records field by field.
 */
#include "common/control_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/control_reader.h"
#include "tests/support/bulletin_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// The one setting line of key; "<missing>" or "<twice>" otherwise.
std::string LineOfKey(const std::string& text, const std::string& key) {
  // The marker doubles as the state: the first match replaces it, a second gives "<twice>", and
  // further matches leave that unchanged.
  std::string found = "<missing>";
  for (const std::string& line : Lines(text)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    // The key must end here, at a space or at the end of the line. Without this, "Main.Title"
    // would also match the line of "Main.TitleUnderline".
    if (line.size() > key.size() && line[key.size()] != ' ') continue;
    found = found == "<missing>" ? line : "<twice>";
  }
  return found;
}

Settings Defaults() {
  Settings settings;
  SetDefaults(settings);
  return settings;
}

// Settings far from the defaults, for the read-back.
Settings Varied() {
  Settings s = Defaults();
  SetBbsSoftware(s, BbsRa250);
  SetMailerSoftware(s, MailerFd220);
  s.MailerIsFrontDoor = false;  // derived again on reading
  s.SystemAddress = {3, 100, 200, 7};
  // Negative but not 0, so it is written unchanged instead of being raised to 1.
  s.MailerNodes = -5;
  s.LocalBaud = -38400;
  s.RA_To_Mailer_Import = true;
  s.Fax_To_Mailer_Import = true;
  s.MultiLine = true;
  s.IncludeSysop = true;
  s.IncludeHidden = false;
  s.UseHandles = true;
  s.ASCII = false;
  s.ANSi = false;
  s.AVATAR = false;
  s.MaskLocal = false;
  s.EnterPrompt = false;
  int colour = 0;
  for (const SettingRow& row : SettingRows()) {
    // Colours alternate between 0 and 15, the two ends of the valid range, so neighbouring rows
    // differ and a value landing on the wrong key shows up.
    if (row.Kind == SettingKind::Colour) row.Colour(s) = colour++ % 2 == 0 ? 0 : 15;
  }
  s.Caller.Location = 7;
  s.Fax.Start = 16;  // no colour: written without a value
  // The names cover the reader's file-name rule: lower case, a directory in front, parts that are
  // too long, an equals sign, outer spaces, and words that switch a bulletin off. VariedReadBack
  // holds the matching results in the same places.
  s.Names[0].Name = {"TODAY.TXT", "", "today.ans"};
  s.Names[1].Name = {"C:\\TXT\\IN.AS", "AVERYLONG.ANSI", "Off"};
  s.Names[2].Name = {"A=B.ASC", " LEAD.ASC", "TRAIL.AVT  "};
  s.Names[3].Name = {"No", "FALSE", "yes"};
  s.Names[4].Name = {"", "", ""};
  return s;
}

// What the reader gives back for Varied(), field by field: only the
// differences the writer and reader allow.
Settings VariedReadBack() {
  Settings s = Varied();
  s.MailerIsFrontDoor = true;
  // The line has a key but no value, so the reader leaves the default it started from.
  s.Fax.Start = Defaults().Fax.Start;
  s.Names[0].Name = {"TODAY.TXT", "", "TODAY.ANS"};
  // The directory is dropped, the long name is cut to eight characters and its extension to three,
  // and "Off" means no file.
  s.Names[1].Name = {"IN.AS", "AVERYLON.ANS", ""};
  s.Names[2].Name = {"A B.ASC", "LEAD.ASC", "TRAIL.AVT"};
  // "No" and "FALSE" switch the bulletin off and come back empty, while "yes" is no such word and
  // is taken as a file name in capitals.
  s.Names[3].Name = {"", "", "YES"};
  s.Names[4].Name = {"", "", ""};
  return s;
}

// Colours and file names are compared through the schema, so new rows of those kinds are covered
// at once. Any other new setting needs a line of its own here. The checks are EXPECT, so one run
// reports every field that differs.
void ExpectSameSettings(const Settings& expected, const Settings& actual) {
  EXPECT_EQ(actual.BBSSoftware, expected.BBSSoftware);
  EXPECT_EQ(actual.BBSSoftwareName, expected.BBSSoftwareName);
  EXPECT_EQ(actual.MailerSoftware, expected.MailerSoftware);
  EXPECT_EQ(actual.MailerSoftwareName, expected.MailerSoftwareName);
  EXPECT_EQ(actual.MailerIsFrontDoor, expected.MailerIsFrontDoor);
  EXPECT_EQ(actual.MailerIsInterMail, expected.MailerIsInterMail);
  EXPECT_EQ(actual.SystemAddress, expected.SystemAddress);
  EXPECT_EQ(actual.MailerNodes, expected.MailerNodes);
  EXPECT_EQ(actual.LocalBaud, expected.LocalBaud);
  EXPECT_EQ(actual.RA_To_Mailer_Import, expected.RA_To_Mailer_Import);
  EXPECT_EQ(actual.Fax_To_Mailer_Import, expected.Fax_To_Mailer_Import);
  EXPECT_EQ(actual.MultiLine, expected.MultiLine);
  EXPECT_EQ(actual.IncludeSysop, expected.IncludeSysop);
  EXPECT_EQ(actual.IncludeHidden, expected.IncludeHidden);
  EXPECT_EQ(actual.UseHandles, expected.UseHandles);
  EXPECT_EQ(actual.ASCII, expected.ASCII);
  EXPECT_EQ(actual.ANSi, expected.ANSi);
  EXPECT_EQ(actual.AVATAR, expected.AVATAR);
  EXPECT_EQ(actual.MaskLocal, expected.MaskLocal);
  EXPECT_EQ(actual.EnterPrompt, expected.EnterPrompt);
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Colour) {
      // The unary plus promotes a character-sized value to int, so a failure prints a number and
      // not a character.
      EXPECT_EQ(+ColourValue(actual, row), +ColourValue(expected, row)) << row.Key;
    }
    if (row.Kind == SettingKind::FileName) {
      EXPECT_EQ(NameOf(NamesOf(actual, row.Bulletin), row.Flavour),
                NameOf(NamesOf(expected, row.Bulletin), row.Flavour))
          << row.Key;
    }
  }
}

class ControlWriterTest : public ::testing::Test {
 protected:

  // Writes settings and reads the file back over the defaults.
  Settings WrittenAndRead(Settings settings) {
    // Works on the by-value copy, so the names filled with "No" and the raised MailerNodes do not
    // reach the caller's record.
    WriteControlFile(settings, Path);
    // Reading starts from the defaults, so a key that brings no value shows up as its default in
    // the result.
    Settings read = Defaults();
    ReadControlFile(read, Path);
    return read;
  }

  // Members are initialised in the order they are declared: Root needs Temp, and Path needs Root.
  TempTree Temp{"vespera-writer"};
  fs::path Root = Temp.Root;
  std::string Path = Root.string() + "/VESPERA.CTL";
};

TEST_F(ControlWriterTest, DefaultsGiveTheCheckedInFileByteForByte) {
  const std::string expected =
      ReadFileBytes(fs::path(VESPERA_SOURCE_DIR) / "tests" / "expected" / "vespera_defaults.ctl");
  // Stops the test when the expected file yields no bytes, before anything is compared with it.
  ASSERT_FALSE(expected.empty());
  Settings settings = Defaults();
  WriteControlFile(settings, Path);
  EXPECT_EQ(ReadFileBytes(Path), expected);
  // Uses a fresh record that WriteControlFile has not changed, which shows that the text alone
  // already has the written form.
  EXPECT_EQ(ControlFileText(Defaults()), expected);
}

TEST_F(ControlWriterTest, VariedValuesKeepTheLinesAndTheirEnds) {
  const std::string text = ControlFileText(Varied());
  // Must hold before the next line, where a shorter text would make size() - 2 wrap round.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // 0x1A is the old DOS end-of-file mark; the text must not contain one.
  EXPECT_EQ(text.find('\x1A'), std::string::npos);
  const std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines.size(), 127u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    // Even the spacing lines hold a ";", so no line is empty.
    EXPECT_FALSE(line.empty());
  }
}

TEST_F(ControlWriterTest, TheReaderFindsExactlyTheSettingLinesInOrder) {
  // The keys in schema order: 16 system settings, then 4, 7, 5 and 6 colours, then 15 file names.
  // A new schema row needs its key here at the same place.
  const std::vector<std::string> expectedKeys = {"BBSSoftware",
                                                 "MailerSoftware",
                                                 "SystemAddress",
                                                 "MailerNodes",
                                                 "RA_To_Mailer_Import",
                                                 "Fax_To_Mailer_Import",
                                                 "MultiLine",
                                                 "IncludeSysop",
                                                 "IncludeHidden",
                                                 "UseHandles",
                                                 "ASCII",
                                                 "ANSi",
                                                 "AVATAR",
                                                 "MaskLocal",
                                                 "LocalBaud",
                                                 "EnterPrompt",
                                                 "Main.Title",
                                                 "Main.TitleUnderline",
                                                 "Main.Header",
                                                 "Main.HeaderUnderline",
                                                 "Caller.Node",
                                                 "Caller.Name",
                                                 "Caller.Location",
                                                 "Caller.TimesCalled",
                                                 "Caller.BaudRate",
                                                 "Caller.LogOn",
                                                 "Caller.LogOff",
                                                 "Mail.TimeCalled",
                                                 "Mail.SystemName",
                                                 "Mail.ReceivedBytes",
                                                 "Mail.SentBytes",
                                                 "Mail.NodeAddress",
                                                 "Fax.SystemName",
                                                 "Fax.PageCount",
                                                 "Fax.ReceivedBytes",
                                                 "Fax.Start",
                                                 "Fax.Finish",
                                                 "Fax.BaudRate",
                                                 "ASC_Vespera",
                                                 "ANS_Vespera",
                                                 "AVT_Vespera",
                                                 "ASC_InBound",
                                                 "ANS_InBound",
                                                 "AVT_InBound",
                                                 "ASC_OutBound",
                                                 "ANS_OutBound",
                                                 "AVT_OutBound",
                                                 "ASC_FaxIn",
                                                 "ANS_FaxIn",
                                                 "AVT_FaxIn",
                                                 "ASC_FaxOut",
                                                 "ANS_FaxOut",
                                                 "AVT_FaxOut"};
  KeyFile file;
  // Scans the text with the reader's own key scanner, without a file. The box and banner lines
  // must all pass as comments, or extra keys would appear in the list.
  OpenKeyText(file, ControlFileText(Defaults()));
  std::vector<std::string> keys;
  while (NextKeyValue(file)) keys.push_back(file.Key);
  CloseKeyFile(file);
  EXPECT_EQ(keys, expectedKeys);
}

TEST_F(ControlWriterTest, ValueTexts) {
  Settings s = Defaults();
  s.SystemAddress = {3, 100, 200, 7};
  s.MailerNodes = -5;
  s.LocalBaud = 2147483647;
  s.MultiLine = true;
  s.Main.Title = 0;
  s.Main.Header = 15;
  // 16 is the first number past the colours and 255 lies far beyond them; both must give the bare
  // key.
  s.Caller.Node = 16;
  s.Caller.Name = 255;
  // Index 0 of Names is the Vespera bulletin and 4 is FaxOut; within each, 0, 1 and 2 are the ASC,
  // ANS and AVT names. This one is therefore ANS_Vespera.
  s.Names[0].Name[1] = "";
  s.Names[4].Name[2] = "C:\\TXT\\X.ASC";
  SetMailerSoftware(s, MailerIm);
  const std::string text = ControlFileText(s);
  const struct {
    const char* Key;
    const char* Line;
  } cases[] = {
      {"SystemAddress", "SystemAddress               3:100/200.7"},
      {"MailerNodes", "MailerNodes                 -5"},
      {"LocalBaud", "LocalBaud                   2147483647"},
      {"MultiLine", "MultiLine                   Yes"},
      {"MailerSoftware", "MailerSoftware              IM"},
      {"Main.Title", "Main.Title                  Black"},
      {"Main.Header", "Main.Header                 White"},
      {"Caller.Node", "Caller.Node"},  // no colour, no value
      {"Caller.Name", "Caller.Name"},
      {"ANS_Vespera", "ANS_Vespera                 No"},
      {"AVT_FaxOut", "AVT_FaxOut                  C:\\TXT\\X.ASC"},
  };
  for (const auto& c : cases) EXPECT_EQ(LineOfKey(text, c.Key), c.Line) << c.Key;

  s.SystemAddress = {3, 100, 200, 0};
  s.MailerNodes = 0;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value
  // cannot be spelled as one int literal.
  s.LocalBaud = -2147483647 - 1;
  const std::string nodeText = ControlFileText(s);
  EXPECT_EQ(LineOfKey(nodeText, "SystemAddress"), "SystemAddress               3:100/200.0");
  EXPECT_EQ(LineOfKey(nodeText, "MailerNodes"), "MailerNodes                 1");
  EXPECT_EQ(LineOfKey(nodeText, "LocalBaud"), "LocalBaud                   -2147483648");
}

TEST(ControlWriterTexts, YesNoAndColourNames) {
  EXPECT_EQ(YesNoText(true), "Yes");
  EXPECT_EQ(YesNoText(false), "No");
  const struct {
    int Number;
    const char* Name;
  } cases[] = {{0, "Black"},  {7, "LightGray"}, {8, "DarkGray"}, {13, "LightMagenta"},
               {15, "White"}, {16, ""},         {255, ""},       {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(ColourName(c.Number), c.Name) << c.Number;
  // "ANSi" has 4 characters, so 24 spaces bring the value to the column after the 28th.
  EXPECT_EQ(SettingLine("ANSi", "Yes"), std::string("ANSi") + std::string(24, ' ') + "Yes");
  EXPECT_EQ(SettingLine("Fax.Start", ""), "Fax.Start");
}

TEST(ControlWriterTexts, EmptyNamesBecomeNo) {
  BulletinNames names;
  names.Name = {"", "TODAY.ANS", ""};
  FillEmptyNamesWithNo(names);
  EXPECT_EQ(names.Name, (std::array<std::string, 3>{"No", "TODAY.ANS", "No"}));
  // A second run must change nothing, since "No" is no longer empty.
  FillEmptyNamesWithNo(names);
  EXPECT_EQ(names.Name, (std::array<std::string, 3>{"No", "TODAY.ANS", "No"}));
}

TEST_F(ControlWriterTest, WritingFillsEmptyNamesAndRaisesNoNodesToOne) {
  Settings s = Varied();
  s.MailerNodes = 0;
  // Copied before the save and adjusted by hand, so the record that WriteControlFile changes is
  // compared with an independent one.
  Settings expected = s;
  expected.MailerNodes = 1;
  for (BulletinNames& names : expected.Names) {
    for (std::string& name : names.Name) {
      if (name.empty()) name = "No";
    }
  }
  WriteControlFile(s, Path);
  ExpectSameSettings(expected, s);
  EXPECT_EQ(LineOfKey(ReadFileBytes(Path), "MailerNodes"), "MailerNodes                 1");
}

TEST_F(ControlWriterTest, VariedSettingsReadBackWithOnlyTheAllowedDifferences) {
  ExpectSameSettings(VariedReadBack(), WrittenAndRead(Varied()));
}

TEST_F(ControlWriterTest, NodeAddressNoNodesAndNoNamesReadBack) {
  Settings s = Defaults();
  SetMailerSoftware(s, MailerIm);
  s.SystemAddress = {3, 100, 200, 0};
  s.MailerNodes = 0;
  s.LocalBaud = 0;
  for (BulletinNames& names : s.Names) names.Name = {"", "", ""};
  const Settings read = WrittenAndRead(s);

  // s still has its empty names, because WrittenAndRead changed only its copy. They match the
  // result, as the reader turns each "No" back into an empty name. Only MailerNodes differs.
  Settings expected = s;
  expected.MailerNodes = 1;
  ExpectSameSettings(expected, read);
  EXPECT_TRUE(read.MailerIsInterMail);
  // All fifteen name lines say "No".
  int noLines = 0;
  for (const std::string& line : Lines(ReadFileBytes(Path))) {
    // The length test keeps compare from starting past the end of a short line, which would throw.
    // Comparing to the end of the line accepts exactly "No" and nothing longer.
    if (line.size() > 28 && line.compare(28, std::string::npos, "No") == 0 &&
        (line.rfind("ASC_", 0) == 0 || line.rfind("ANS_", 0) == 0 || line.rfind("AVT_", 0) == 0)) {
      ++noLines;
    }
  }
  // Five bulletins with three names each. The prefix test above keeps switches whose value is also
  // "No" out of the count.
  EXPECT_EQ(noLines, 15);
}

TEST_F(ControlWriterTest, DefaultsReadBackUnchanged) {
  ExpectSameSettings(Defaults(), WrittenAndRead(Defaults()));
}

TEST_F(ControlWriterTest, FailedSavesRaiseAndKeepThePreviousFile) {
  const std::string previous = "; hand-made\r\nMultiLine Yes\r\n";
  WriteFileBytes(Path, previous);

  // A full disk: writes beyond 4096 bytes fail (the file is larger).
  int code = 0;
  Settings settings = Defaults();
  {
    // The limit lasts only for this block, so it is gone before the files are read back and
    // checked.
    const FileSizeLimit limit(4096);
    // If the limit could not be set, the save would succeed and the checks below would say nothing
    // about a full disk.
    ASSERT_TRUE(limit.Read);
    ASSERT_TRUE(limit.Lowered);
    code = RaisedBy([&] { WriteControlFile(settings, Path); });
  }
  EXPECT_EQ(code, 101);
  EXPECT_EQ(ReadFileBytes(Path), previous);
  // The listing also shows that the broken-off save left no partly written file beside the old
  // one.
  EXPECT_EQ(EntryNames(Root), std::vector<std::string>{"VESPERA.CTL"});

  // A directory that does not exist.
  code = RaisedBy([&] { WriteControlFile(settings, Root.string() + "/MISSING/VESPERA.CTL"); });
  // The missing directory gives a different code from the failed write above, so callers can tell
  // the two apart.
  EXPECT_EQ(code, 3);
  EXPECT_EQ(EntryNames(Root), std::vector<std::string>{"VESPERA.CTL"});
}

}  // namespace
