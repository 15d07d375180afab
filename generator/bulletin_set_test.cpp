#include "generator/bulletin_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  TempTree Temp{"bulletin_set_test"};
  // The directory as the run names it.
  std::string Dos(const std::string& name) const { return Temp.Root.string() + "/" + name; }
  std::string Read(const std::string& name) const { return ReadFileBytes(Temp.Root / name); }
  std::vector<std::string> Names() const { return EntryNames(Temp.Root); }
};

// Two names the resolver takes for one file share its staged content; the
// file keeps the name it had, or gets the one it was first given.
TEST(BulletinSet, NamesOfOneFileShareItsStagedContent) {
  const struct {
    const char* What;
    const char* Existing;  // nullptr: no file yet
    const char* First;
    const char* Second;
    const char* Placed;  // the one file afterwards
    const char* Before;  // its content before the run
  } cases[] = {
      {"existing file", "Callers.Asc", "CALLERS.ASC", "callers.asc", "Callers.Asc", "old\r\n"},
      {"new file", nullptr, "NEW.ASC", "new.asc", "NEW.ASC", ""},
      {"same name twice", "MAIL.TXT", "MAIL.TXT", "MAIL.TXT", "MAIL.TXT", "old\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const Scratch dir;
    if (c.Existing != nullptr) WriteFileBytes(dir.Temp.Root / c.Existing, "old\r\n");
    BulletinSet set;
    StagedFile& first = BulletinOutput(set, dir.Dos(c.First));
    StageBytes(first, "one\r\n");
    StagedFile& second = BulletinOutput(set, dir.Dos(c.Second));
    EXPECT_EQ(&first, &second);
    StageBytes(second, "two\r\n");
    EXPECT_EQ(set.Bulletins.size(), 1u);
    CommitBulletins(set);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.Placed});
    EXPECT_EQ(dir.Read(c.Placed), std::string(c.Before) + "one\r\ntwo\r\n");
  }
}

// Two files that both exist under names differing in case stay two files.
TEST(BulletinSet, TwoExistingFilesStayTwo) {
  const Scratch dir;
  WriteFileBytes(dir.Temp.Root / "A.TXT", "upper ");
  WriteFileBytes(dir.Temp.Root / "a.txt", "lower ");
  BulletinSet set;
  StageBytes(BulletinOutput(set, dir.Dos("A.TXT")), "1");
  StageBytes(BulletinOutput(set, dir.Dos("a.txt")), "2");
  EXPECT_EQ(set.Bulletins.size(), 2u);
  CommitBulletins(set);
  EXPECT_EQ(dir.Read("A.TXT"), "upper 1");
  EXPECT_EQ(dir.Read("a.txt"), "lower 2");
}

// Emptied, then appended to under another name: a reader sees the old
// content until the commit, then exactly what was appended.
TEST(BulletinSet, EmptiedThenAppendedIsSeenOnlyWhenCommitted) {
  const Scratch dir;
  WriteFileBytes(dir.Temp.Root / "VESPERA.ASC", "yesterday");
  WriteFileBytes(dir.Temp.Root / "VESPERA.ANS", "kept");
  BulletinSet set;
  EmptyBulletin(set, dir.Dos("VESPERA.ASC"));
  EmptyBulletin(set, dir.Dos("FAXIN.ASC"));
  StageBytes(BulletinOutput(set, dir.Dos("vespera.asc")), "first section ");
  StageBytes(BulletinOutput(set, dir.Dos("Vespera.Asc")), "second section");
  StageBytes(BulletinOutput(set, dir.Dos("VESPERA.ANS")), " and more");
  EXPECT_EQ(dir.Read("VESPERA.ASC"), "yesterday");
  EXPECT_EQ(dir.Read("VESPERA.ANS"), "kept");
  EXPECT_FALSE(fs::exists(dir.Temp.Root / "FAXIN.ASC"));
  EXPECT_EQ(dir.Names().size(), 5u) << "three temporaries beside the two bulletins";

  CommitBulletins(set);
  EXPECT_TRUE(set.Bulletins.empty());
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"FAXIN.ASC", "VESPERA.ANS", "VESPERA.ASC"}));
  EXPECT_EQ(dir.Read("VESPERA.ASC"), "first section second section");
  EXPECT_EQ(dir.Read("VESPERA.ANS"), "kept and more");
  EXPECT_EQ(dir.Read("FAXIN.ASC"), "");
  // Nothing left to place: a second commit changes nothing.
  CommitBulletins(set);
  EXPECT_EQ(dir.Read("VESPERA.ASC"), "first section second section");
}

// A bulletin written afresh drops what the set held for it, whatever name
// it is given; its earlier temporary goes at once.
TEST(BulletinSet, ReplaceStartsTheFileOverEmpty) {
  const Scratch dir;
  WriteFileBytes(dir.Temp.Root / "FAXOUT.TXT", "yesterday");
  BulletinSet set;
  StageBytes(BulletinOutput(set, dir.Dos("FAXOUT.TXT")), "appended");
  StageBytes(ReplaceBulletin(set, dir.Dos("faxout.txt")), "ansi fax");
  EXPECT_EQ(dir.Names().size(), 2u) << "one temporary beside the bulletin";
  StageBytes(ReplaceBulletin(set, dir.Dos("NEWFAX.TXT")), "new");
  StageBytes(ReplaceBulletin(set, dir.Dos("newfax.txt")), "new again");
  EXPECT_EQ(set.Bulletins.size(), 2u);
  CommitBulletins(set);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"FAXOUT.TXT", "NEWFAX.TXT"}));
  EXPECT_EQ(dir.Read("FAXOUT.TXT"), "ansi fax");
  EXPECT_EQ(dir.Read("NEWFAX.TXT"), "new again");
}

// A set dropped uncommitted (a run-time failure on the way) leaves every
// bulletin with its old bytes and no temporary behind; a name that cannot
// be staged raises RunError and is not taken into the set.
TEST(BulletinSet, DroppedUncommittedLeavesEveryBulletinAsItWas) {
  const Scratch dir;
  WriteFileBytes(dir.Temp.Root / "VESPERA.ASC", "yesterday");
  WriteFileBytes(dir.Temp.Root / "INBOUND.ASC", "old mail");
  fs::create_directory(dir.Temp.Root / "ADIR");
  {
    BulletinSet set;
    EmptyBulletin(set, dir.Dos("VESPERA.ASC"));
    StageBytes(BulletinOutput(set, dir.Dos("VESPERA.ASC")), "half a bulletin");
    StageBytes(BulletinOutput(set, dir.Dos("INBOUND.ASC")), " and a section");
    EmptyBulletin(set, dir.Dos("FAXIN.ASC"));
    EXPECT_THROW(BulletinOutput(set, dir.Dos("MISSING/OUTBOUND.ASC")), RunError);
    EXPECT_THROW(ReplaceBulletin(set, dir.Dos("ADIR")), RunError);
    EXPECT_EQ(set.Bulletins.size(), 3u);
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ADIR", "INBOUND.ASC", "VESPERA.ASC"}));
  EXPECT_EQ(dir.Read("VESPERA.ASC"), "yesterday");
  EXPECT_EQ(dir.Read("INBOUND.ASC"), "old mail");
}

}  // namespace
