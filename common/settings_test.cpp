/*
 * Checks that the functions which fill or change a Settings record leave its fields consistent.
 * ChangedSettings supplies a record with other values than the defaults, so a field that
 * SetDefaults failed to write shows up instead of passing by chance. The software setters must
 * change the number, its name and the mailer flags together, and fall back to 1 for a number out
 * of range. Expected values are written out as literals, so a changed default has to be changed
 * here too.
 */
#include "common/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/net_address.h"

namespace {

// A record with every field moved away from its default.
Settings ChangedSettings() {
  Settings s;
  s.BBSSoftware = BbsRa250;
  s.BBSSoftwareName = "RA250";
  s.MailerSoftware = MailerIm;
  s.MailerSoftwareName = "IM";
  s.MailerIsFrontDoor = true;
  s.MailerIsInterMail = true;
  s.SystemAddress = NetAddress{2, 250, 10, 3};
  s.MailerNodes = 7;
  s.LocalBaud = 9600;
  // Negation moves a flag away from its starting value without spelling that out; it is away from
  // the default only if a new record starts with the defaults.
  s.RA_To_Mailer_Import = !s.RA_To_Mailer_Import;
  s.Fax_To_Mailer_Import = !s.Fax_To_Mailer_Import;
  s.MultiLine = !s.MultiLine;
  s.IncludeSysop = !s.IncludeSysop;
  s.IncludeHidden = !s.IncludeHidden;
  s.UseHandles = !s.UseHandles;
  s.ASCII = !s.ASCII;
  s.ANSi = !s.ANSi;
  s.AVATAR = !s.AVATAR;
  s.MaskLocal = !s.MaskLocal;
  s.EnterPrompt = !s.EnterPrompt;
  // The default colours run from 9 to 15, so 0 differs from each of them and a colour left
  // unwritten is caught.
  for (ColourNumber* colour :
       {&s.Main.Title, &s.Main.TitleUnderline, &s.Main.Header, &s.Main.HeaderUnderline,
        &s.Caller.Node, &s.Caller.Name, &s.Caller.Location, &s.Caller.TimesCalled,
        &s.Caller.BaudRate, &s.Caller.LogOn, &s.Caller.LogOff, &s.Mail.TimeCalled,
        &s.Mail.SystemName, &s.Mail.ReceivedBytes, &s.Mail.SentBytes, &s.Mail.NodeAddress,
        &s.Fax.SystemName, &s.Fax.PageCount, &s.Fax.ReceivedBytes, &s.Fax.Start, &s.Fax.Finish,
        &s.Fax.BaudRate}) {
    *colour = 0;
  }
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) NameOf(NamesOf(s, kind), e).clear();
  }
  return s;
}

TEST(SetDefaults, RestoresEveryFieldOfAChangedRecord) {
  Settings s = ChangedSettings();
  SetDefaults(s);

  EXPECT_EQ(s.BBSSoftware, 1);
  EXPECT_EQ(s.BBSSoftwareName, "RA20x");
  EXPECT_EQ(s.MailerSoftware, 1);
  EXPECT_EQ(s.MailerSoftwareName, "None");
  EXPECT_FALSE(s.MailerIsFrontDoor);
  EXPECT_FALSE(s.MailerIsInterMail);
  EXPECT_EQ(s.SystemAddress.Zone, 0);
  EXPECT_EQ(s.SystemAddress.Net, 0);
  EXPECT_EQ(s.SystemAddress.Node, 0);
  EXPECT_EQ(s.SystemAddress.Point, 0);
  // A point of 0 is left out of the text, so this is not 0:0/0.0.
  EXPECT_EQ(FormatNetAddress(s.SystemAddress), "0:0/0");
  EXPECT_EQ(s.MailerNodes, 1);
  EXPECT_EQ(s.LocalBaud, 28800);

  EXPECT_FALSE(s.RA_To_Mailer_Import);
  EXPECT_FALSE(s.Fax_To_Mailer_Import);
  EXPECT_FALSE(s.MultiLine);
  EXPECT_FALSE(s.IncludeSysop);
  EXPECT_TRUE(s.IncludeHidden);
  EXPECT_FALSE(s.UseHandles);
  EXPECT_TRUE(s.ASCII);
  EXPECT_TRUE(s.ANSi);
  EXPECT_TRUE(s.AVATAR);
  EXPECT_TRUE(s.MaskLocal);
  EXPECT_TRUE(s.EnterPrompt);
}

TEST(SetDefaults, EveryColour) {
  Settings s = ChangedSettings();
  SetDefaults(s);
  // Copies the colours, so it has to be built after SetDefaults; earlier it would hold the zeros
  // of ChangedSettings.
  const struct {
    const char* Name;
    ColourNumber Value;
    ColourNumber Default;
  } cases[] = {
      {"Main.Title", s.Main.Title, 14},
      {"Main.TitleUnderline", s.Main.TitleUnderline, 15},
      {"Main.Header", s.Main.Header, 15},
      {"Main.HeaderUnderline", s.Main.HeaderUnderline, 12},
      {"Caller.Node", s.Caller.Node, 9},
      {"Caller.Name", s.Caller.Name, 15},
      {"Caller.Location", s.Caller.Location, 14},
      {"Caller.TimesCalled", s.Caller.TimesCalled, 10},
      {"Caller.BaudRate", s.Caller.BaudRate, 9},
      {"Caller.LogOn", s.Caller.LogOn, 15},
      {"Caller.LogOff", s.Caller.LogOff, 15},
      {"Mail.TimeCalled", s.Mail.TimeCalled, 9},
      {"Mail.SystemName", s.Mail.SystemName, 15},
      {"Mail.ReceivedBytes", s.Mail.ReceivedBytes, 10},
      {"Mail.SentBytes", s.Mail.SentBytes, 10},
      {"Mail.NodeAddress", s.Mail.NodeAddress, 13},
      {"Fax.SystemName", s.Fax.SystemName, 15},
      {"Fax.PageCount", s.Fax.PageCount, 14},
      {"Fax.ReceivedBytes", s.Fax.ReceivedBytes, 10},
      {"Fax.Start", s.Fax.Start, 9},
      {"Fax.Finish", s.Fax.Finish, 9},
      {"Fax.BaudRate", s.Fax.BaudRate, 13},
  };
  // Unary plus promotes a small integer type to int, so a byte-sized colour is printed as a number
  // in a failure and not as a character.
  for (const auto& c : cases) EXPECT_EQ(+c.Value, +c.Default) << c.Name;
}

TEST(SetDefaults, AllFifteenBulletinNames) {
  // Rows follow the order of BulletinKind and columns that of Emulation, as both serve as indexes
  // below; reordering either enum means reordering this table.
  const char* expected[BulletinKindCount][EmulationCount] = {
      {"VESPERA.ASC", "VESPERA.ANS", "VESPERA.AVT"},
      {"INBOUND.ASC", "INBOUND.ANS", "INBOUND.AVT"},
      {"OUTBOUND.ASC", "OUTBOUND.ANS", "OUTBOUND.AVT"},
      {"FAXIN.ASC", "FAXIN.ANS", "FAXIN.AVT"},
      {"FAXOUT.ASC", "FAXOUT.ANS", "FAXOUT.AVT"},
  };
  Settings s = ChangedSettings();
  SetDefaults(s);
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      EXPECT_EQ(NameOf(NamesOf(s, kind), e), expected[static_cast<int>(kind)][static_cast<int>(e)]);
    }
  }
}

// The cut applies to base and extension joined. ABCDEFGHIJ has ten characters, so two of each
// extension remain and the three names come out equal; a base of twelve or more leaves no room for
// an extension at all.
TEST(MakeBulletinNames, CutsEachNameAtTwelveCharacters) {
  const struct {
    const char* Base;
    const char* Ascii;
    const char* Ansi;
    const char* Avatar;
  } cases[] = {
      {"OUTBOUND", "OUTBOUND.ASC", "OUTBOUND.ANS", "OUTBOUND.AVT"},  // exactly twelve
      {"TODAY", "TODAY.ASC", "TODAY.ANS", "TODAY.AVT"},
      {"ABCDEFGHIJ", "ABCDEFGHIJ.A", "ABCDEFGHIJ.A", "ABCDEFGHIJ.A"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {"", ".ASC", ".ANS", ".AVT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Base);
    BulletinNames names;
    MakeBulletinNames(names, c.Base);
    EXPECT_EQ(NameOf(names, Emulation::Ascii), c.Ascii);
    EXPECT_EQ(NameOf(names, Emulation::Ansi), c.Ansi);
    EXPECT_EQ(NameOf(names, Emulation::Avatar), c.Avatar);
  }
}

TEST(SetMailerSoftware, KeepsNameAndMailerFlagsInStep) {
  const struct {
    std::uint8_t Value;
    std::uint8_t Stored;
    const char* Name;
    bool FrontDoor;
    bool InterMail;
  } cases[] = {
      {1, 1, "None", false, false}, {2, 2, "FD202", true, false},   {3, 3, "FD21x", true, false},
      {4, 4, "FD220", true, false}, {5, 5, "IM", false, true},      {0, 1, "None", false, false},
      {6, 1, "None", false, false}, {255, 1, "None", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Value));
    // This record starts with both mailer flags true, a state no case expects, so the setter must
    // clear flags as well as set them: for 2, MailerIsInterMail has to become false.
    Settings s = ChangedSettings();
    SetMailerSoftware(s, c.Value);
    EXPECT_EQ(s.MailerSoftware, c.Stored);
    EXPECT_EQ(s.MailerSoftwareName, c.Name);
    EXPECT_EQ(s.MailerIsFrontDoor, c.FrontDoor);
    EXPECT_EQ(s.MailerIsInterMail, c.InterMail);
    EXPECT_EQ(MailerSoftwareText(c.Stored), c.Name);
  }
}

// 0 and 3 lie just outside the valid 1 and 2 and are stored as 1. The record starts with the other
// software, so a setter that merely ignored a bad number would fail.
TEST(SetBbsSoftware, KeepsNameInStep) {
  const struct {
    std::uint8_t Value;
    std::uint8_t Stored;
    const char* Name;
  } cases[] = {{1, 1, "RA20x"}, {2, 2, "RA250"}, {0, 1, "RA20x"}, {3, 1, "RA20x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Value));
    Settings s = ChangedSettings();
    SetBbsSoftware(s, c.Value);
    EXPECT_EQ(s.BBSSoftware, c.Stored);
    EXPECT_EQ(s.BBSSoftwareName, c.Name);
  }
  // The text functions do not fall back as the setters do: a number out of range gives the empty
  // text, not the name for 1.
  EXPECT_EQ(BbsSoftwareText(0), "");
  EXPECT_EQ(BbsSoftwareText(3), "");
  EXPECT_EQ(MailerSoftwareText(6), "");
}

}  // namespace
