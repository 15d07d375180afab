/*
 * Builds small BBS and mailer directories in a scratch tree, points the environment variables at
 * them and checks what DetectSoftware writes into Settings. The fixture maps drive C to the tree
 * and makes Work the current directory, so both DOS paths and the search in the starting directory
 * end inside it. Tables cover versions, node counts, addresses and fax switches; the last two
 * tests call MailerNameFromSetup and NodeOfHistoryName directly, without the fixture.
 */
#include "utility/detection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// The mailer's value, text and node count that a detection must leave; a plain aggregate, so table
// rows and calls can write it in braces.
struct Expected {
  std::uint8_t MailerSoftware;
  const char* MailerSoftwareName;
  std::int16_t MailerNodes;
};

// A BBS tree in a scratch directory: RemoteAccess in RA, the mailers in FD
// and IM, the utility started in Work. Every environment variable that
// detection reads is cleared first.
class DetectionTest : public ::testing::Test {
 protected:
  // Work becomes the current directory because DetectSoftware first looks for history files with
  // an empty directory name. The defaults give the bulletins their names, which detection then
  // keeps or replaces by "No".
  void SetUp() override {
    for (const char* dir : {"Ra", "Fd", "Im", "Work", "Log"}) fs::create_directories(Root / dir);
    fs::current_path(Root / "Work");
    SetDefaults(Settings);
  }
  void Touch(const fs::path& file) { WriteFileBytes(file, "x"); }
  void WriteBytes(const fs::path& file, std::size_t size) {
    WriteFileBytes(file, std::string(size, '\0'));
  }
  // This path has no trailing backslash and the one for InterMail has one, so both forms go
  // through AddTrailingBackslash.
  void UseFrontDoor() { setenv("FD", "C:\\FD", 1); }
  void UseInterMail() { setenv("IM", "C:\\IM\\", 1); }
  // The two flags must agree with the value: 2 to 4 is FrontDoor, 5 is InterMail, and 1 leaves
  // both false.
  void ExpectMailer(const Expected& e) {
    EXPECT_EQ(Settings.MailerSoftware, e.MailerSoftware);
    EXPECT_EQ(Settings.MailerSoftwareName, e.MailerSoftwareName);
    EXPECT_EQ(Settings.MailerNodes, e.MailerNodes);
    EXPECT_EQ(Settings.MailerIsFrontDoor, e.MailerSoftware >= 2 && e.MailerSoftware <= 4);
    EXPECT_EQ(Settings.MailerIsInterMail, e.MailerSoftware == 5);
  }
  // A single name other than "No" makes this false, so a false result does not prove that all
  // names were kept.
  static bool AllNo(const BulletinNames& names) {
    for (const std::string& name : names.Name) {
      if (name != "No") return false;
    }
    return true;
  }

  // The order of these members matters: Root copies Temp.Root and DriveC is built from Root. Back
  // is constructed before SetUp changes the current directory and, as destruction runs in reverse,
  // goes before the tree does.
  TempTree Temp{"vespera-detection"};
  fs::path Root = Temp.Root;
  ScopedVariable Ra{"RA", std::nullopt};
  ScopedVariable Fd{"FD", std::nullopt};
  ScopedVariable Im{"IM", std::nullopt};
  ScopedVariable Bgfax{"BGFAX", std::nullopt};
  DriveMapping DriveC{'C', Root};
  InDirectory Back;
  ::Settings Settings;
};

TEST_F(DetectionTest, FrontDoorVersionFromSetupSizeAndHistoryNames) {
  // The size gives the version first, then more than one node overrides it: 14779 bytes give
  // "FD202", INB2.HIS raises the count to 2, and the result is 4, "FD220". With an unknown size
  // and one node the name stays "None", yet the node is still counted.
  const struct {
    const char* Label;
    std::size_t SetupSize;  // 0: no SETUP.FD
    std::vector<const char*> HistoryNames;
    Expected Result;
  } cases[] = {
      {"2.02 single line", 14779, {"INBOUND.HIS", "OUTBOUND.HIS"}, {2, "FD202", 0}},
      {"2.1x single line", 14699, {"INBOUND.HIS", "OUTBOUND.HIS"}, {3, "FD21x", 0}},
      {"2.02 size with a node-2 history", 14779, {"INB1.HIS", "INB2.HIS"}, {4, "FD220", 2}},
      {"several nodes", 14699, {"INB1.HIS", "OUTB12.HIS", "INBOUND.HIS"}, {4, "FD220", 12}},
      {"lower-case names", 14699, {"inb1.his", "outb3.his"}, {4, "FD220", 3}},
      {"one node only", 14699, {"INB1.HIS", "OUTB1.HIS"}, {3, "FD21x", 1}},
      {"unknown size, one node", 12000, {"INB1.HIS"}, {1, "None", 1}},
      {"unknown size, two nodes", 12000, {"INB1.HIS", "INB2.HIS"}, {4, "FD220", 2}},
      {"no setup file", 0, {}, {1, "None", 0}},
  };
  UseFrontDoor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // Every row starts with empty directories; a history file left by an earlier row would raise
    // the node count of the next.
    fs::remove_all(Root / "Fd");
    fs::remove_all(Root / "Work");
    fs::create_directories(Root / "Fd");
    fs::create_directories(Root / "Work");
    // The directory just removed was the current one, so the new Work has to be entered again
    // although its path is the same.
    fs::current_path(Root / "Work");
    if (c.SetupSize != 0) WriteBytes(Root / "Fd" / "SETUP.FD", c.SetupSize);
    for (const char* name : c.HistoryNames) Touch(Root / "Work" / name);
    // DetectSoftware sets RA_To_Mailer_Import but never clears it, so the settings are renewed for
    // each row.
    SetDefaults(Settings);
    DetectSoftware(Settings);
    ExpectMailer(c.Result);
    EXPECT_TRUE(Settings.RA_To_Mailer_Import);
  }
}

TEST_F(DetectionTest, InterMailNodesFromInboundExtensions) {
  UseInterMail();
  WriteMailerSetup(Root / "Im", "IM", "");
  // HIS counts 1 and 002 counts 2, BAK starts with neither a digit nor H, and OUTBOUND.007 does
  // not match "INBOUND.*"; the highest is 2. Two nodes do not change the name here, as that step
  // is for FrontDoor only.
  for (const char* name : {"INBOUND.HIS", "INBOUND.002", "INBOUND.BAK", "OUTBOUND.007"}) {
    Touch(Root / "Work" / name);
  }
  DetectSoftware(Settings);
  ExpectMailer({5, "IM", 2});
  EXPECT_TRUE(Settings.RA_To_Mailer_Import);
}

TEST_F(DetectionTest, FrontDoorWinsOverInterMail) {
  UseFrontDoor();
  UseInterMail();
  WriteMailerSetup(Root / "Fd", "FD21x", "");
  WriteMailerSetup(Root / "Im", "IM", "");
  // Dropping InterMail comes before the pattern is chosen, so only "*.HIS" is searched for and
  // this name is not found.
  Touch(Root / "Work" / "INBOUND.003");  // an InterMail history name: not counted
  DetectSoftware(Settings);
  ExpectMailer({3, "FD21x", 0});
}

TEST_F(DetectionTest, HistoryNamesInTheSetupFilesDirectory) {
  UseFrontDoor();
  // The directory as the mailer stores it: DOS form, no trailing backslash.
  WriteMailerSetup(Root / "Fd", "FD21x", "c:\\log");
  // Work holds no matching name, so the search goes on in Log; node 3 is above 1 and turns "FD21x"
  // into "FD220".
  Touch(Root / "Log" / "INB1.HIS");
  Touch(Root / "Log" / "INB3.HIS");
  DetectSoftware(Settings);
  ExpectMailer({4, "FD220", 3});

  // History names where the utility is started are taken instead.
  Touch(Root / "Work" / "INBOUND.HIS");
  // INBOUND.HIS gives node 0 but still matches the pattern, which is enough to keep Log from being
  // searched: the count stays 0 and the version from the setup file stands.
  SetDefaults(Settings);
  DetectSoftware(Settings);
  ExpectMailer({3, "FD21x", 0});
}

TEST_F(DetectionTest, InterMailHistoryInTheSetupFilesDirectory) {
  UseInterMail();
  WriteMailerSetup(Root / "Im", "IM", "C:\\LOG\\");
  Touch(Root / "Log" / "inbound.his");
  Touch(Root / "Log" / "inbound.004");
  DetectSoftware(Settings);
  ExpectMailer({5, "IM", 4});
}

TEST_F(DetectionTest, SetupDirectoryThatDoesNotExistFindsNothing) {
  UseFrontDoor();
  WriteMailerSetup(Root / "Fd", "FD202", "C:\\NOWHERE\\");
  // The setup file still tells the version; only the node count depends on the history directory.
  DetectSoftware(Settings);
  ExpectMailer({2, "FD202", 0});
}

TEST_F(DetectionTest, NoMailerSwitchesOffTheMailBulletinsOnly) {
  setenv("BGFAX", "C:\\FAX", 1);
  // Both switches start true to show that detection without a mailer leaves them as they were.
  Settings.RA_To_Mailer_Import = true;
  Settings.Fax_To_Mailer_Import = true;
  Touch(Root / "Work" / "INB4.HIS");  // no mailer: history names mean nothing
  DetectSoftware(Settings);
  ExpectMailer({1, "None", 0});
  EXPECT_TRUE(AllNo(NamesOf(Settings, BulletinKind::Inbound)));
  EXPECT_TRUE(AllNo(NamesOf(Settings, BulletinKind::Outbound)));
  EXPECT_EQ(NamesOf(Settings, BulletinKind::Callers).Name[0], "VESPERA.ASC");
  EXPECT_EQ(NamesOf(Settings, BulletinKind::FaxIn).Name[2], "FAXIN.AVT");
  EXPECT_EQ(NamesOf(Settings, BulletinKind::FaxOut).Name[1], "FAXOUT.ANS");
  EXPECT_TRUE(Settings.RA_To_Mailer_Import);
  EXPECT_TRUE(Settings.Fax_To_Mailer_Import);
}

TEST_F(DetectionTest, FaxBulletinsAndFaxImportFollowBgfax) {
  const struct {
    bool Mailer;
    bool Fax;
  } cases[] = {{true, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mailer " << c.Mailer << ", fax " << c.Fax);
    // Both arms of the conditional must have type void, hence the casts on the calls that return
    // int.
    c.Mailer ? UseFrontDoor() : (void)unsetenv("FD");
    c.Fax ? (void)setenv("BGFAX", "C:\\FAX", 1) : (void)unsetenv("BGFAX");
    SetDefaults(Settings);
    DetectSoftware(Settings);
    EXPECT_EQ(AllNo(NamesOf(Settings, BulletinKind::FaxIn)), !c.Fax);
    EXPECT_EQ(AllNo(NamesOf(Settings, BulletinKind::FaxOut)), !c.Fax);
    EXPECT_EQ(AllNo(NamesOf(Settings, BulletinKind::Inbound)), !c.Mailer);
    // Without a mailer Fax_To_Mailer_Import is not assigned, so there is nothing to compare. The
    // missing combination, fax without mailer, is in the test above.
    if (c.Mailer) {
      EXPECT_EQ(Settings.Fax_To_Mailer_Import, c.Fax);
    }
  }
}

TEST_F(DetectionTest, RemoteAccessVersionFromFilesRdx) {
  setenv("RA", "C:\\RA", 1);
  DetectSoftware(Settings);
  EXPECT_EQ(Settings.BBSSoftware, 1);
  EXPECT_EQ(Settings.BBSSoftwareName, "RA20x");

  Touch(Root / "Ra" / "files.rdx");
  DetectSoftware(Settings);
  EXPECT_EQ(Settings.BBSSoftware, 2);
  EXPECT_EQ(Settings.BBSSoftwareName, "RA250");

  // Without RA the current directory is looked at.
  unsetenv("RA");
  // The file in Ra still exists, so the value 1 shows that it no longer counts once RA is unset.
  DetectSoftware(Settings);
  EXPECT_EQ(Settings.BBSSoftware, 1);
  Touch(Root / "Work" / "FILES.RDX");
  DetectSoftware(Settings);
  EXPECT_EQ(Settings.BBSSoftwareName, "RA250");
}

TEST_F(DetectionTest, SystemAddressFromConfigRa) {
  setenv("RA", (Root / "Ra").c_str(), 1);  // a host path works as well
  // Not zero in any word, so the all-zero row can tell a kept address from an overwritten one. The
  // row with 1 and 65535 guards the zero test: their sum wraps to 0 in 16 bits, but the words are
  // compared one by one.
  const NetAddress before{9, 9, 9, 9};
  const struct {
    const char* Label;
    NetAddress Stored;
    NetAddress Result;
  } cases[] = {
      {"a node", {2, 250, 10, 0}, {2, 250, 10, 0}},
      {"a point", {1, 234, 56, 7}, {1, 234, 56, 7}},
      {"all zero", {0, 0, 0, 0}, before},
      {"words that add up to 65536", {1, 65535, 0, 0}, {1, 65535, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    RaConfigFields fields;
    fields.Address = c.Stored;
    WriteConfigRa(Root / "Ra", fields);
    Settings.SystemAddress = before;
    DetectSoftware(Settings);
    EXPECT_EQ(Settings.SystemAddress, c.Result);
  }
}

TEST_F(DetectionTest, UnreadableConfigRaLeavesTheAddress) {
  setenv("RA", "C:\\RA\\", 1);
  const NetAddress before{2, 250, 10, 0};
  Settings.SystemAddress = before;
  DetectSoftware(Settings);  // no CONFIG.RA
  EXPECT_EQ(Settings.SystemAddress, before);

  // A file shorter than one record by as little as a byte holds no address.
  const struct {
    std::size_t Size;
    NetAddress Result;
  } sizes[] = {
      {1200, before},
      {6330, before},
      {6331, {1, 2, 3, 4}},
      {6332, {1, 2, 3, 4}},
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.Size);
    std::string bytes(c.Size, '\0');
    // Four 16-bit words, low byte first, at offset 1178: they read as 1, 2, 3, 4. The length 8 is
    // needed because the literal contains zero bytes and would otherwise end at the first.
    bytes.replace(1178, 8, std::string("\x01\0\x02\0\x03\0\x04\0", 8));
    WriteFileBytes(Root / "Ra" / "CONFIG.RA", bytes);
    Settings.SystemAddress = before;
    DetectSoftware(Settings);
    EXPECT_EQ(Settings.SystemAddress, c.Result);
  }

  // The file has to go first, since a directory cannot be created under a name that a file holds.
  fs::remove(Root / "Ra" / "CONFIG.RA");
  fs::create_directories(Root / "Ra" / "CONFIG.RA");  // not a file
  Settings.SystemAddress = before;
  DetectSoftware(Settings);
  EXPECT_EQ(Settings.SystemAddress, before);
}

TEST(MailerNameFromSetupTest, SizeTellsFrontDoorOnlyWhenFrontDoorAlone) {
  const TempTree temp("vespera-setup-size");
  const fs::path dir = temp.Root;
  const auto withSize = [&](std::size_t size) {
    WriteFileBytes(dir / "SETUP.FD", std::string(size, 'x'));
    return (dir / "SETUP.FD").string();
  };
  // 14700 is one byte more than a known size and leaves "old". InterMail alone gives "IM" whatever
  // the size; with both flags or neither, no branch is taken.
  const struct {
    std::size_t Size;  // 0: no file
    bool IsFD;
    bool IsIM;
    const char* Result;
  } cases[] = {
      {14779, true, false, "FD202"}, {14699, true, false, "FD21x"}, {14700, true, false, "old"},
      {0, true, false, "old"},       {14779, false, true, "IM"},    {14779, true, true, "old"},
      {14779, false, false, "old"},
  };
  for (const auto& c : cases) {
    const std::string path = c.Size == 0 ? (dir / "MISSING.FD").string() : withSize(c.Size);
    std::string name = "old";
    MailerNameFromSetup(name, path, c.IsFD, c.IsIM);
    EXPECT_EQ(name, c.Result) << c.Size << " " << c.IsFD << c.IsIM;
  }
}

TEST(NodeOfHistoryNameTest, FrontDoorAndInterMailNames) {
  // INB2X.HIS passes the check of the first digit and INBOUND.H01 that of the letter H; both get
  // their 0 from TextToLong, as the rest is no whole number.
  const struct {
    const char* Name;
    bool IsFD;
    std::int32_t Node;
  } cases[] = {
      {"INB2.HIS", true, 2},     {"OUTB12.HIS", true, 12},   {"INBOUND.HIS", true, 0},
      {"OUTBOUND.HIS", true, 0}, {"inb7.his", true, 7},      {"INB2X.HIS", true, 0},
      {"3.HIS", true, 3},        {"MAIL.HIS", true, 0},      {"INBOUND.HIS", false, 1},
      {"INBOUND.003", false, 3}, {"inbound.012", false, 12}, {"INBOUND.BAK", false, 0},
      {"INBOUND.H01", false, 0}, {"INBOUND.", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NodeOfHistoryName(c.Name, c.IsFD, !c.IsFD), c.Node) << c.Name;
  }
}

}  // namespace
