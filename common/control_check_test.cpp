/*
 * Pins the check pass by its exact notes: a text goes through CheckControlText and the notes, each
 * flattened to one string, are compared with the expected list. Other tests hold the resulting
 * settings against those of the normal reader, check the wording of values and shortenings, and
 * take the file version through a missing, a readable and an unreadable file.
 */
#include "common/control_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/control_writer.h"
#include "tests/support/file_bytes.h"
#include "tests/support/settings_dump.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// The starting point of the tests; the "stays" texts expected below rest on these values, such as
// MultiLine No and Caller.Name White.
Settings Defaults() {
  Settings s;
  SetDefaults(s);
  return s;
}

// The notes of a text, each as "<number>|<text>|<fault>|<instead>".
std::vector<std::string> NotesOf(const std::string& text, Settings& s) {
  std::vector<std::string> notes;
  CheckControlText(s, text, [&](const ControlLineNote& note) {
    notes.push_back(std::to_string(note.Number) + "|" + note.Text + "|" +
                    ControlLineFaultText(note.Fault) + "|" + note.Instead);
  });
  return notes;
}

// Starts from fresh defaults on each call, so no case sees what an earlier one set. The overload
// above leaves the settings with the caller, for tests that look at them afterwards.
std::vector<std::string> NotesOf(const std::string& text) {
  Settings s = Defaults();
  return NotesOf(text, s);
}

TEST(CheckControlText, EveryLineThatIsNoSettingIsTold) {
  // Whether a note says "stays" or "used" depends on the value before the line. "FD2.20" falls
  // back to None, which is the default already, so MailerSoftware "stays None"; after a line with
  // FD220 the same fallback is a change, so the note says "None used". Synonyms are told under the
  // main key: Mailer as MailerSoftware, NameColour as Caller.Name.
  const struct {
    const char* Text;
    std::vector<std::string> Notes;
  } cases[] = {
      {"IncludeHiden No\r\n", {"1|IncludeHiden No|unknown setting|ignored"}},
      {"MailerSoftwre FD220\r\n", {"1|MailerSoftwre FD220|unknown setting|ignored"}},
      {"MultiLine Yess\r\n", {"1|MultiLine Yess|value not understood|MultiLine stays No"}},
      {"MultiLine Yes\r\nMultiLine Yess\r\n",
       {"2|MultiLine Yess|value not understood|MultiLine stays Yes"}},
      {"MailerSoftware FD2.20\r\n",
       {"1|MailerSoftware FD2.20|value not understood|MailerSoftware stays None"}},
      {"MailerSoftware FD220\r\nMailer FrontDoor\r\n",
       {"2|Mailer FrontDoor|value not understood|MailerSoftware None used"}},
      {"BBSSoftware RA250\r\nBBSSoftware RA2.50\r\n",
       {"2|BBSSoftware RA2.50|value not understood|BBSSoftware RA20x used"}},
      {"MailerNodes two\r\n", {"1|MailerNodes two|value not understood|MailerNodes 0 used"}},
      {"LocalBaud 28.8k\r\n", {"1|LocalBaud 28.8k|value not understood|LocalBaud 0 used"}},
      {"SystemAddress 2:x/10\r\n",
       {"1|SystemAddress 2:x/10|value not understood|SystemAddress 2:0/10.0 used"}},
      {"Caller.Name Light Blue\r\n",
       {"1|Caller.Name Light Blue|value not understood|Caller.Name stays White"}},
      {"NameColour grey\r\n",
       {"1|NameColour grey|value not understood|Caller.Name stays White"}},
      {"ASC_Vespera C:\\TXT\\\r\n",
       {"1|ASC_Vespera C:\\TXT\\|value not understood|ASC_Vespera No used"}},
      // A key without a value, "=" or not, leaves its setting.
      {"MultiLine\r\n", {"1|MultiLine|value not understood|MultiLine stays No"}},
      {"  AVATAR =   \r\n", {"1|  AVATAR =|value not understood|AVATAR stays Yes"}},
      {"MultiLine=\r\n", {"1|MultiLine=|value not understood|MultiLine stays No"}},
      {"Lonely\r\n", {"1|Lonely|unknown setting|ignored"}},
      // Comments, blank lines and good settings say nothing.
      {"; IncludeHiden No\r\n\r\n   \t \r\nMultiLine Yes\r\nMailerSoftware = FD220\r\n"
       "ASC_Vespera No\r\nANS_Bulletin CALLERS.ANS\r\nMailerNodes $2\r\n",
       {}},
      // Numbered as the reader counts lines: CR, LF and CR LF each end one.
      {"A 1\rB 2\nMultiLine Yes\r\nC 3", {"1|A 1|unknown setting|ignored",
                                           "2|B 2|unknown setting|ignored",
                                           "4|C 3|unknown setting|ignored"}},
      // Nothing after a Ctrl-Z is read.
      {"X 1\x1AY 2\r\n", {"1|X 1|unknown setting|ignored"}},
  };
  // Whole lists are compared, so a surplus note, a lost one or a changed order fails, and an empty
  // list demands silence.
  for (const auto& c : cases) {
    EXPECT_EQ(NotesOf(c.Text), c.Notes) << c.Text;
  }
}

// A file name that a run takes only shortened is told with the name used
// and how it was shortened; one taken as written (in any letter case) is
// not.
TEST(CheckControlText, AShortenedFileNameIsTold) {
  const struct {
    const char* Text;
    std::vector<std::string> Notes;
  } cases[] = {
      {"ASC_Vespera ABCDEFGHIJKL\r\n",
       {"1|ASC_Vespera ABCDEFGHIJKL|name shortened|"
        "ASC_Vespera ABCDEFGH used, the name cut to 8 characters"}},
      {"ANS_InBound A.BCDEFG\r\n",
       {"1|ANS_InBound A.BCDEFG|name shortened|"
        "ANS_InBound A.BCD used, the extension cut to 3 characters"}},
      {"AVT_FaxOut vespera.an0s\r\n",
       {"1|AVT_FaxOut vespera.an0s|name shortened|"
        "AVT_FaxOut VESPERA.AN0 used, the extension cut to 3 characters"}},
      {"ASC_Bulletin C:\\TXT\\TODAY.TXT\r\n",
       {"1|ASC_Bulletin C:\\TXT\\TODAY.TXT|name shortened|"
        "ASC_Bulletin TODAY.TXT used, the directory dropped"}},
      {"ASC_FaxIn /srv/txt/averyverylongname.ansi\r\n",
       {"1|ASC_FaxIn /srv/txt/averyverylongname.ansi|name shortened|"
        "ASC_FaxIn AVERYVER.ANS used, the directory dropped and the name cut to 8 characters "
        "and the extension cut to 3 characters"}},
      {"ASC_Vespera C:\\TXT\\ F\r\n",
       {"1|ASC_Vespera C:\\TXT\\ F|name shortened|ASC_Vespera F used, the directory dropped"}},
      {"ASC_Vespera ABCDEFG HIJ\r\n",
       {"1|ASC_Vespera ABCDEFG HIJ|name shortened|"
        "ASC_Vespera ABCDEFG used, the name cut to 8 characters"}},
      // Taken as written: nothing told.
      {"ASC_Vespera today.txt\r\nANS_Vespera .KS2\r\nAVT_Vespera A.B.C\r\n"
       "ASC_InBound NOE\xea\r\nANS_InBound Off\r\n",
       {}},
      // A value the reader cannot use is not understood, as before.
      {"ASC_Vespera .\r\n", {"1|ASC_Vespera .|value not understood|ASC_Vespera No used"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NotesOf(c.Text), c.Notes) << c.Text;
  }
}

// An empty answer has three causes here: the name is kept apart from its letter case, the value
// switches the file off, or no name is left, as with a closing separator or a file called OFF.
// "ABCDEFGHI" is one character over the limit, and "C:X.TXT" shows that a colon alone ends a
// directory.
TEST(BulletinNameShortening, SaysHowTheReaderShortensAName) {
  EXPECT_EQ(BulletinNameShortening("VESPERA.ASC"), "");
  EXPECT_EQ(BulletinNameShortening("vespera.asc"), "");
  EXPECT_EQ(BulletinNameShortening("Off"), "");
  EXPECT_EQ(BulletinNameShortening("C:\\TXT\\"), "");
  EXPECT_EQ(BulletinNameShortening("C:\\TXT\\OFF"), "");
  EXPECT_EQ(BulletinNameShortening("ABCDEFGHI"), "the name cut to 8 characters");
  EXPECT_EQ(BulletinNameShortening("C:X.TXT"), "the directory dropped");
}

// Both settings are first moved off their defaults by a good line, so "stays Yellow" and "stays
// No" can only come from the file itself and not from the starting values.
TEST(CheckControlText, AValueNotUnderstoodNamesTheEarlierValueOfTheFile) {
  Settings s = Defaults();
  const std::vector<std::string> notes =
      NotesOf("Caller.Name Yellow\r\nCaller.Name Bright\r\nIncludeHidden No\r\n"
              "IncludeHidden Nope\r\n",
              s);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "2|Caller.Name Bright|value not understood|Caller.Name stays Yellow",
                       "4|IncludeHidden Nope|value not understood|IncludeHidden stays No"}));
  // The number under which Yellow is stored; the bad line after it must not have touched it.
  EXPECT_EQ(s.Caller.Name, 14);
  EXPECT_FALSE(s.IncludeHidden);
}

// The check pass ends with the settings the normal reader gives, whatever
// the text: the seed inputs and findings of the reader's fuzz target, the
// file the utility writes, and the lines above.
TEST(CheckControlText, GivesTheSettingsOfTheReader) {
  // The last text ends in a line of 300 letters and a second word. Reading stops at 255
  // characters, so the second word is lost and the line is no setting for either reader.
  std::vector<std::string> texts = {
      ControlFileText(Defaults()),
      "IncludeHiden No\r\nMultiLine Yess\r\nMailerSoftwre FD220\r\nMailerNodes two\r\n",
      "ASC_Bulletin X.ASC\r\nANS_Bulletin ..\r\nMailer IM\r\nSystemAddress 1:2/3.4\r\n"
      "LocalBaud -1\r\nRA_To_FD_Import on\r\n" + std::string(300, 'x') + " 1\r\n",
  };
  // The directories are listed at run time, so an input added there is covered without a change
  // here. A directory that does not exist makes the iterator throw, which fails the test instead
  // of skipping the inputs.
  for (const char* dir : {"fuzz/corpus/control_reader", "fuzz/regressions/control_reader"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(VESPERA_SOURCE_DIR) / dir)) {
      texts.push_back(ReadFileBytes(entry.path()));
    }
  }
  for (const std::string& text : texts) {
    Settings read = Defaults();
    ApplyControlText(read, text);
    Settings checked = Defaults();
    // The notes are dropped, as only the settings matter in this comparison.
    CheckControlText(checked, text, [](const ControlLineNote&) {});
    // The label is cut to 80 characters to keep a failure readable when the input is long.
    EXPECT_EQ(Dump(checked), Dump(read)) << text.substr(0, 80);
  }
}

TEST(ControlSettingText, TheValueAsTheUtilityWritesIt) {
  Settings s = Defaults();
  s.SystemAddress = NetAddress{2, 250, 10, 1};
  // An emptied name means that the file is switched off, which is why AVT_FaxOut is expected as
  // "No" below.
  NameOf(NamesOf(s, BulletinKind::FaxOut), Emulation::Avatar).clear();
  const struct {
    const char* Key;
    const char* Text;
  } cases[] = {
      {"BBSSoftware", "RA20x"},       {"Mailer", "None"},          {"SystemAddress", "2:250/10.1"},
      {"MailerNodes", "1"},           {"LocalBaud", "28800"},      {"IncludeHidden", "Yes"},
      {"multiline", "No"},            {"Caller.LogOn", "White"},   {"MailNodeColour", "LightMagenta"},
      {"ASC_InBound", "INBOUND.ASC"}, {"AVT_FaxOut", "No"},        {"ANS_Bulletin", "VESPERA.ANS"},
      {"IncludeHiden", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlSettingText(s, FindSettingKey(c.Key)), c.Text) << c.Key;
  }
}

// Gives each test a directory of its own and removes it with its contents afterwards, so a control
// file left by one test is never found by another.
class ControlCheckFile : public ::testing::Test {
 protected:
  void SetUp() override { Dir = MakeTempDirectory("vespera_control_check"); }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Path() const { return Dir.string() + "/VESPERA.CTL"; }
  fs::path Dir;
};

// The three states are taken in order on one path: before the file is written, with it in place,
// and after its permissions are gone. The list of line numbers is shared by the first two calls,
// so the single 2 at the end also proves that the missing file produced no note.
TEST_F(ControlCheckFile, ReadMissingAndNotReadable) {
  std::vector<int> lines;
  const ControlLineNotes notes = [&](const ControlLineNote& note) { lines.push_back(note.Number); };
  Settings s = Defaults();
  EXPECT_EQ(CheckControlFile(s, Path(), notes).State, ControlFileState::Missing);
  EXPECT_EQ(Dump(s), Dump(Defaults()));

  // Written in lower case while Path() asks for VESPERA.CTL, so the read succeeds only if the path
  // lookup ignores letter case.
  WriteFileBytes(Dir / "vespera.ctl", "MultiLine Yes\r\nMultiLine Yess\r\n");
  const ControlFileOutcome read = CheckControlFile(s, Path(), notes);
  EXPECT_EQ(read.State, ControlFileState::Read);
  EXPECT_EQ(read.Reason, "");
  EXPECT_TRUE(s.MultiLine);
  EXPECT_EQ(lines, std::vector<int>{2});

  // Unreadable for a user without privileges (root reads it all the same).
  fs::permissions(Dir / "vespera.ctl", fs::perms::none);
  // Runs in a child process, so that the change of user does not reach the test process, which
  // still has to remove the directory. The exit code tells the cases apart: 0 when state, reason
  // and untouched settings all hold, 1 when one of them does not, and 3 when a note was handed out
  // although nothing could be read.
  EXPECT_EXIT(
      {
        BecomeNobody();
        Settings unread = Defaults();
        const ControlFileOutcome refused =
            CheckControlFile(unread, Path(), [](const ControlLineNote&) { _exit(3); });
        const bool defaults = Dump(unread) == Dump(Defaults());
        _exit(refused.State == ControlFileState::NotReadable &&
                      refused.Reason == "Permission denied" && defaults
                  ? 0
                  : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
