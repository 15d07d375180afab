/*
 * Runs the staging and committing of emptied bulletins on real files in a temporary directory made
 * for each test. Staging leaves a file under its bulletin name as it was until CommitBulletins
 * replaces it, so the checks depend on which side of that call they stand.
 */
#include "generator/bulletin_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/run_error.h"

namespace {

class BulletinFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // The random number keeps concurrent runs of one test out of each other's directory.
    Dir = std::filesystem::temp_directory_path() /
          ("vespera_bulletin_pass_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(random()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // EmptyBulletinFile joins directory and name without adding a separator, so the directory has to
  // end with one.
  std::string DosDir() const { return Dir.string() + "\\"; }
  std::filesystem::path Dir;
};

TEST_F(BulletinFile, IsCreatedOrEmptiedUnderItsExistingName) {
  { std::ofstream(Dir / "vespera.asc") << "yesterday's bulletin"; }
  BulletinSet bulletins;
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC");
  EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ANS");
  EmptyBulletinFile(bulletins, DosDir(), "");
  // The empty name stages nothing, so three calls leave two entries.
  EXPECT_EQ(bulletins.Bulletins.size(), 2u);
  CommitBulletins(bulletins);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u) << names.back();
  }
  // Directory iteration has no fixed order; once sorted, 'V' comes before 'v'.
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
  // Read only after the commit: had the old file been truncated in place, this would come out
  // empty.
  const std::string seen{std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, "yesterday's bulletin");
  EXPECT_EQ(std::filesystem::file_size(Dir / "VESPERA.ASC"), 0u);
}

TEST_F(BulletinFile, ThatCannotBeCreatedIsARunTimeFailure) {
  std::filesystem::create_directories(Dir / "VESPERA.ASC");
  BulletinSet bulletins;
  // A directory occupies the name here, and the next call's directory does not exist; both must
  // fail while staging, before any commit.
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir(), "VESPERA.ASC"), RunError);
  EXPECT_THROW(EmptyBulletinFile(bulletins, DosDir() + "MISSING\\", "VESPERA.ASC"), RunError);
  EXPECT_TRUE(bulletins.Bulletins.empty());
}

}  // namespace
