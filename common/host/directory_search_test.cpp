/*
 * Checks the wildcard matcher on plain texts, then the directory search on a temporary tree. The
 * tree is mapped as drive D while Q stays unmapped, so one set of files can be reached through a
 * drive, a host path or the current directory. The searches compare whole vectors, so the order
 * counts as well as missing or extra names.
 */
#include "common/host/directory_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

TEST(DosPatternTest, WildcardsAndLetterCase) {
  // Both sides are checked: a "*" may take nothing, as in ".HIS", yet the dot stays a plain
  // character, so "INB2HIS" and "INBOUND" fail.
  const struct {
    const char* Name;
    const char* Pattern;
    bool Matches;
  } cases[] = {
      {"INB2.HIS", "*.HIS", true},
      {"inb2.his", "*.HIS", true},
      {"OUTBOUND.HIS", "*.his", true},
      {".HIS", "*.HIS", true},
      {"INB2.HISX", "*.HIS", false},
      {"INB2HIS", "*.HIS", false},
      {"A.HIS.OLD", "*.HIS", false},
      {"A.B.HIS", "*.HIS", true},
      {"INBOUND.003", "INBOUND.*", true},
      {"inbound.his", "INBOUND.*", true},
      {"INBOUND.", "INBOUND.*", true},
      {"INBOUND", "INBOUND.*", false},
      {"XINBOUND.003", "INBOUND.*", false},
      {"INB1.HIS", "INB?.HIS", true},
      {"INB12.HIS", "INB?.HIS", false},
      {"INB.HIS", "INB?.HIS", false},
      {"anything", "*", true},
      {"", "*", true},
      {"", "?", false},
      {"ABC", "A**C", true},
      {"ABXBC", "A*BC", true},
      {"inbz.his", "INBZ.*", true},  // the last letter of each case
      {"INBZ.HIS", "*z.his", true},
      {"\x82TE.HIS", "\x82*.HIS", true},
      {"\x82TE.HIS", "\x90*.HIS", false},  // accented letters are not folded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.Name, c.Pattern), c.Matches) << c.Name << " ~ " << c.Pattern;
  }
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  void Touch(const fs::path& file) { WriteFileBytes(file, "x"); }

  // Members are built in this order: Root is copied from Temp and DriveD maps Root, so neither may
  // move above what it reads.
  TempTree Temp{"vespera-dirsearch"};
  fs::path Root = Temp.Root;
  DriveMapping DriveD{'D', Root};
  AbsentDrive DriveQ{'Q'};
  InDirectory Back;
};

TEST_F(DirectorySearchTest, ListsMatchingNamesOfAnyCaseInByteOrder) {
  Touch(Root / "Fd" / "Log" / "inb2.his");
  Touch(Root / "Fd" / "Log" / "OUTB12.HIS");
  Touch(Root / "Fd" / "Log" / "INBOUND.HIS");
  Touch(Root / "Fd" / "Log" / "INBOUND.002");
  Touch(Root / "Fd" / "Log" / "SETUP.FD");
  fs::create_directories(Root / "Fd" / "Log" / "OLD.HIS");  // entries of any kind

  // Capitals sort before small letters as bytes, which puts "inb2.his" last although it would come
  // first with the letters folded.
  const Names his = {"INBOUND.HIS", "OLD.HIS", "OUTB12.HIS", "inb2.his"};
  EXPECT_EQ(FindMatchingNames("D:\\FD\\LOG\\", "*.HIS"), his);
  EXPECT_EQ(FindMatchingNames("D:\\fd\\log", "*.HIS"), his);
  EXPECT_EQ(FindMatchingNames((Root / "Fd" / "Log").string() + "/", "*.his"), his);
  EXPECT_EQ(FindMatchingNames("D:/FD/LOG/", "INBOUND.*"), (Names{"INBOUND.002", "INBOUND.HIS"}));
  EXPECT_EQ(FindMatchingNames("D:\\FD\\LOG\\", "*.MSG"), Names{});
}

TEST_F(DirectorySearchTest, EmptyDirectoryTextIsTheCurrentDirectory) {
  Touch(Root / "Here" / "INB3.HIS");
  Touch(Root / "Here" / "Sub" / "INB4.HIS");
  fs::current_path(Root / "Here");
  // Sub is not entered: its INB4.HIS shows up only when Sub itself is searched.
  EXPECT_EQ(FindMatchingNames("", "*.HIS"), Names{"INB3.HIS"});
  EXPECT_EQ(FindMatchingNames("SUB\\", "*.HIS"), Names{"INB4.HIS"});
}

TEST_F(DirectorySearchTest, MissingPlacesGiveNoNames) {
  Touch(Root / "Fd" / "INB2.HIS");
  // Here the searched directory itself is missing; in the next case one on the way to it is.
  EXPECT_EQ(FindMatchingNames("D:\\NOWHERE\\", "*.HIS"), Names{});
  EXPECT_EQ(FindMatchingNames("D:\\NOWHERE\\FD\\", "*.HIS"), Names{});
  EXPECT_EQ(FindMatchingNames("Q:\\FD\\", "*.HIS"), Names{});            // drive not mapped
  EXPECT_EQ(FindMatchingNames("D:\\FD\\INB2.HIS\\", "*.HIS"), Names{});  // a file, not a directory
}

}  // namespace
