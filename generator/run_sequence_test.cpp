#include "generator/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "generator/usage_text.h"

namespace {

// --version is the one line on the progress stream, whatever stands after
// it; --help is the usage, -? the help screen.
TEST(Run, VersionAndHelpEndTheRunWithZero) {
  std::ostringstream progress;
  std::ostringstream errors;
  EXPECT_EQ(RunGenerator({"-NOASCII", "--Version", "-?"}, progress, errors), 0);
  EXPECT_EQ(progress.str(), "vespera v0.29\n");
  EXPECT_EQ(errors.str(), "");

  std::ostringstream dosHelp;
  std::ostringstream longHelp;
  std::ostringstream noErrors;
  EXPECT_EQ(RunGenerator({"-?"}, dosHelp, noErrors), 0);
  EXPECT_EQ(RunGenerator({"--dry-run", "--help", "-?"}, longHelp, noErrors), 0);
  EXPECT_NE(dosHelp.str(), "");
  EXPECT_EQ(longHelp.str(), UsageText());
  EXPECT_EQ(noErrors.str(), "");
}

TEST(Run, VersionThatCannotBeWrittenIsAFailure) {
  std::ostringstream progress;
  std::ostringstream errors;
  progress.setstate(std::ios::badbit);
  EXPECT_EQ(RunGenerator({"--version"}, progress, errors), RunErrorExitCode);
}

class BulletinFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    Dir = std::filesystem::temp_directory_path() /
          ("vespera_run_sequence_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(random()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string DosDir() const { return Dir.string() + "\\"; }
  std::filesystem::path Dir;
};

TEST_F(BulletinFile, IsCreatedOrEmptiedUnderItsExistingName) {
  { std::ofstream(Dir / "vespera.asc") << "yesterday's bulletin"; }
  BulletinSet bulletins;
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC");
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ANS");
  EmptyBulletinFile(bulletins, DosDir(), "");
  EXPECT_EQ(bulletins.Bulletins.size(), 2u);
  CommitBulletins(bulletins);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << names.back();
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"VESPERA.ANS", "vespera.asc"}));
}

TEST_F(BulletinFile, IsReplacedNotCutUnderAReaderOfTheOldOne) {
  { std::ofstream(Dir / "VESPERA.ASC") << "yesterday's bulletin"; }
  std::ifstream reader(Dir / "VESPERA.ASC", std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  BulletinSet bulletins;
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC");
  EXPECT_EQ(std::filesystem::file_size(Dir / "VESPERA.ASC"), 20u) << "emptied only when placed";
  CommitBulletins(bulletins);
  const std::string seen{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, "yesterday's bulletin");
  EXPECT_EQ(std::filesystem::file_size(Dir / "VESPERA.ASC"), 0u);
}

TEST_F(BulletinFile, ThatCannotBeCreatedIsARunTimeFailure) {
  std::filesystem::create_directories(Dir / "VESPERA.ASC");
  BulletinSet bulletins;
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC"), RunError);
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir() + "MISSING\\", "VESPERA.ASC"), RunError);
  EXPECT_TRUE(bulletins.Bulletins.empty());
}

}  // namespace
