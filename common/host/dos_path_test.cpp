#include "common/host/dos_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/host/directory_cache.h"
#include "common/host/file_handle.h"
#include "common/host/guarded_open.h"
#include "common/host/staged_file.h"

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/in_directory.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unmoving_directory_stamps.h"
#include "tests/support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory tree mapped as drive C:, removed afterwards.
class DosPathTest : public ::testing::Test {
 protected:
  void Touch(const std::string& relative) { WriteFileBytes(fs::path(Root) / relative, "x"); }
  std::string Host(const std::string& relative) const { return Root + "/" + relative; }

  TempTree Temp{"vespera-dos-path"};
  std::string Root = Temp.Root.string();
  DriveMapping DriveC{'C', Root};
  AbsentDrive DriveQ{'Q'};
  InDirectory Back;
};

TEST_F(DosPathTest, MixedCaseTreeIsFoundThroughAnUpperCaseDosPath) {
  Touch("Ra/LastCall.bbs");
  const ResolvedPath resolved = ResolveDosPath("C:\\RA\\LASTCALL.BBS");
  EXPECT_EQ(resolved.HostPath, Host("Ra/LastCall.bbs"));
  EXPECT_FALSE(resolved.DriveAbsent);
  EXPECT_FALSE(resolved.DirectoryMissing);
  // The drive letter itself is not case-sensitive either.
  EXPECT_EQ(ResolveDosPath("c:\\ra\\lastcall.bbs").HostPath, Host("Ra/LastCall.bbs"));
}

TEST_F(DosPathTest, DriveWithoutMappingIsAbsent) {
  const ResolvedPath resolved = ResolveDosPath("Q:\\RA\\LASTCALL.BBS");
  EXPECT_TRUE(resolved.DriveAbsent);
  EXPECT_EQ(resolved.HostPath, "");
  setenv("VESPERA_DRIVE_Q", "", 1);
  EXPECT_TRUE(ResolveDosPath("Q:\\X").DriveAbsent);
  unsetenv("VESPERA_DRIVE_Q");
}

TEST_F(DosPathTest, SeparatorsEmptyComponentsAndDots) {
  Touch("Ra/Txt/Callers.asc");
  const std::string expected = Host("Ra/Txt/Callers.asc");
  const char* spellings[] = {
      "C:\\RA\\TXT\\CALLERS.ASC", "C:/RA/TXT/CALLERS.ASC",  "C:\\RA/TXT\\CALLERS.ASC",
      "C:\\\\RA\\\\TXT\\CALLERS.ASC", "C:RA\\TXT\\CALLERS.ASC", "C:\\RA\\.\\TXT\\CALLERS.ASC",
  };
  for (const char* dos : spellings) {
    EXPECT_EQ(fs::weakly_canonical(ResolveDosPath(dos).HostPath), fs::path(expected)) << dos;
  }
  // ".." keeps its host meaning: up one level from TXT.
  EXPECT_EQ(fs::weakly_canonical(ResolveDosPath("C:\\RA\\TXT\\..\\TXT\\CALLERS.ASC").HostPath),
            fs::path(expected));
}

TEST_F(DosPathTest, AbsoluteAndRelativeWithoutDrive) {
  Touch("Bbs/Vespera.Ctl");
  // An upper-cased host path is found again by the case-insensitive lookup.
  std::string upper = Root + "/BBS/VESPERA.CTL";
  EXPECT_EQ(ResolveDosPath(upper).HostPath, Host("Bbs/Vespera.Ctl"));
  fs::current_path(Root);
  EXPECT_EQ(ResolveDosPath("BBS\\VESPERA.CTL").HostPath, "Bbs/Vespera.Ctl");
  EXPECT_EQ(ResolveDosPath("BBS\\").HostPath, "Bbs");
}

TEST_F(DosPathTest, ByteEqualWinsElseFirstFoldedInByteOrder) {
  Touch("Dir/a");
  Touch("dir/b");
  Touch("DIR/c");
  EXPECT_EQ(ResolveDosPath("C:\\dir").HostPath, Host("dir"));
  EXPECT_EQ(ResolveDosPath("C:\\Dir").HostPath, Host("Dir"));
  // "DIR" < "Dir" < "dIr" < "dir" in byte order.
  EXPECT_EQ(ResolveDosPath("C:\\dIr").HostPath, Host("DIR"));
  fs::remove_all(Host("DIR"));
  EXPECT_EQ(ResolveDosPath("C:\\dIr").HostPath, Host("Dir"));
}

TEST_F(DosPathTest, OnlyTheLettersAToZFold) {
  // Bytes above 127 (code page 437 letters) and other characters are never folded.
  Touch("\x84" "b_1");
  EXPECT_EQ(ResolveDosPath("C:\\\x84" "B_1").HostPath, Host("\x84" "b_1"));
  EXPECT_EQ(ResolveDosPath("C:\\\x8E" "B_1").HostPath, Host("\x8E" "B_1"));
}

TEST_F(DosPathTest, MissingLastComponentKeepsItsText) {
  fs::create_directories(Host("Ra/txt"));
  const ResolvedPath resolved = ResolveDosPath("C:\\RA\\TXT\\VESPERA.ANS");
  EXPECT_EQ(resolved.HostPath, Host("Ra/txt/VESPERA.ANS"));
  EXPECT_FALSE(resolved.DirectoryMissing);
}

TEST_F(DosPathTest, MissingDirectoryOnTheWayIsReported) {
  fs::create_directories(Host("Ra"));
  Touch("Ra/Config.ra");
  const struct {
    const char* Dos;
    bool Missing;
  } cases[] = {
      {"C:\\RA\\NOPE\\FILE.TXT", true},
      {"C:\\NOPE\\", false},  // the directory itself is the last component
      {"C:\\RA\\CONFIG.RA\\X", true},  // a file where a directory should be
      {"C:\\RA\\CONFIG.RA", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveDosPath(c.Dos).DirectoryMissing, c.Missing) << c.Dos;
  }
  setenv("VESPERA_DRIVE_C", (Root + "/gone").c_str(), 1);
  EXPECT_TRUE(ResolveDosPath("C:\\FILE.TXT").DirectoryMissing);
}

TEST_F(DosPathTest, LongPathsAreNeverCut) {
  std::string dos = "C:";
  std::string relative;
  for (int i = 0; i < 12; ++i) {
    const std::string part = "Directory_Number_" + std::to_string(i) + "_WithALongName";
    relative += (relative.empty() ? "" : "/") + part;
    dos += "\\" + part;
  }
  Touch(relative + "/Bulletin.File.With.A.Long.Name");
  dos += "\\BULLETIN.FILE.WITH.A.LONG.NAME";
  ASSERT_GT(dos.size(), 300u);
  EXPECT_EQ(ResolveDosPath(dos).HostPath, Host(relative + "/Bulletin.File.With.A.Long.Name"));
}

// Reads of a directory while `body` runs.
template <typename Body>
std::size_t DirectoryReadsOf(Body body) {
  const std::size_t before = DirectoryReadsSoFar();
  body();
  return DirectoryReadsSoFar() - before;
}

TEST_F(DosPathTest, TextSpelledAsStoredIsFoundWithoutReadingADirectory) {
  Touch("RA/SYS/LASTCALL.BBS");
  // A name that folds to the same text and comes first in byte order does
  // not stand in the way of the byte-equal one.
  fs::create_directories(Host("Ra/SYS"));
  fs::create_directories(Host("RA/Sys"));
  ResolvedPath resolved;
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\RA\\SYS\\LASTCALL.BBS"); }), 0u);
  EXPECT_EQ(resolved.HostPath, Host("RA/SYS/LASTCALL.BBS"));
  EXPECT_FALSE(resolved.DirectoryMissing);
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\RA\\SYS\\"); }), 0u);
  EXPECT_EQ(resolved.HostPath, Host("RA/SYS"));
  // A file still to be created in a directory spelled as stored: its own
  // directory alone is read, for a name of another letter case.
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\RA\\SYS\\NEW.TXT"); }), 1u);
  EXPECT_EQ(resolved.HostPath, Host("RA/SYS/NEW.TXT"));
  EXPECT_FALSE(resolved.DirectoryMissing);
}

TEST_F(DosPathTest, FoldedNameIsTheFirstOfSeveralInByteOrderAtEveryLevel) {
  for (const char* dir : {"log", "Log", "LOG"}) {
    for (const char* file : {"inb1.his", "Inb1.His", "INB1.his"}) Touch(std::string(dir) + "/" + file);
  }
  // The last letter of each case too.
  for (const char* dir : {"zip", "Zip"}) {
    for (const char* file : {"faxz.log", "FaxZ.Log"}) Touch(std::string(dir) + "/" + file);
  }
  const struct {
    const char* Dos;
    const char* Host;
  } cases[] = {
      {"C:\\lOG\\iNB1.HIS", "LOG/INB1.his"},  // "INB1.his" < "Inb1.His" < "inb1.his"
      {"C:\\LOG\\INB1.HIS", "LOG/INB1.his"},
      {"C:\\Log\\inb1.HIS", "Log/INB1.his"},
      {"C:\\log\\Inb1.His", "log/Inb1.His"},  // byte-equal at both levels
      {"C:\\lOg\\inb1.his", "LOG/inb1.his"},
      {"C:\\LoG\\INB2.HIS", "LOG/INB2.HIS"},  // not there: kept as given
      {"C:\\ZIP\\FAXZ.LOG", "Zip/FaxZ.Log"},  // "Zip" < "zip", "FaxZ.Log" < "faxz.log"
      {"C:\\zip\\FAXZ.LOG", "zip/FaxZ.Log"},
      {"C:\\zIP\\faxz.log", "Zip/faxz.log"},
  };
  for (const auto& c : cases) {
    const ResolvedPath resolved = ResolveDosPath(c.Dos);
    EXPECT_EQ(resolved.HostPath, Host(c.Host)) << c.Dos;
    EXPECT_FALSE(resolved.DirectoryMissing) << c.Dos;
  }
  // The first in byte order goes: the next one takes its place.
  fs::remove_all(Host("LOG"));
  EXPECT_EQ(ResolveDosPath("C:\\lOG\\iNB1.HIS").HostPath, Host("Log/INB1.his"));
}

// Listings are kept only for directories that had not changed for a while
// before they were read: the tree is left alone that long first.
TEST_F(DosPathTest, ADirectoryThatGainsAMatchingEntryDuringTheRunIsReadAgain) {
  fs::create_directories(Host("Txt"));
  fs::create_directories(Host("Sys"));
  std::this_thread::sleep_for(std::chrono::seconds(ListingStampGrain) +
                              std::chrono::milliseconds(300));
  ResolvedPath resolved;
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\TXT\\VESPERA.ASC"); }), 2u);
  EXPECT_EQ(resolved.HostPath, Host("Txt/VESPERA.ASC"));
  // Kept: neither the drive's directory nor TXT is read again.
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\TXT\\VESPERA.ASC"); }), 0u);
  EXPECT_EQ(resolved.HostPath, Host("Txt/VESPERA.ASC"));
  EXPECT_EQ(DirectoryReadsOf([&] { resolved = ResolveDosPath("C:\\SYS\\LASTCALL.BBS"); }), 1u);
  EXPECT_EQ(resolved.HostPath, Host("Sys/LASTCALL.BBS"));

  // Another program (the BBS) makes a matching entry.
  Touch("Txt/vespera.asc");
  EXPECT_EQ(ResolveDosPath("C:\\TXT\\VESPERA.ASC").HostPath, Host("Txt/vespera.asc"));
  // The programs make one themselves.
  FileHandle made = CreateNewFile("C:\\SYS\\lastcall.bbs");
  ASSERT_TRUE(made.IsOpen());
  made.Close();
  EXPECT_EQ(ResolveDosPath("C:\\SYS\\LASTCALL.BBS").HostPath, Host("Sys/lastcall.bbs"));
  // And one is removed behind the programs' back.
  fs::remove(Host("Txt/vespera.asc"));
  EXPECT_EQ(ResolveDosPath("C:\\TXT\\VESPERA.ASC").HostPath, Host("Txt/VESPERA.ASC"));
}

// Where a directory's stamp does not move when an entry is made in it (a
// network share's cached attributes), the listing kept of it is right only
// while the programs say nothing: a file they make, or put in place, is
// found at once, under any spelling, and is never made a second time under
// another letter case.
TEST_F(DosPathTest, AFileTheProgramsMakeIsFoundAtOnceWhereTheDirectoryStampStays) {
  const struct {
    const char* What;
    const char* Made;    // the name it is made under
    const char* Sought;  // the name a later lookup spells
    void (*Make)(const std::string& dosPath);
  } cases[] = {
      {"a new file", "new.his", "NEW.HIS",
       [](const std::string& dosPath) {
         FileHandle made = CreateNewFile(dosPath);
         ASSERT_TRUE(made.IsOpen());
         made.Close();
       }},
      {"a staged file put in place", "new.asc", "NEW.ASC",
       [](const std::string& dosPath) {
         StagedFile staged = StageFile(dosPath, StagedStart::Empty);
         StageBytes(staged, "new\r\n");
         CommitStagedFile(staged);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string dir = std::string("Sys-") + c.Made;
    fs::create_directories(Host(dir));
    const std::string sought = "C:\\" + dir + "\\" + c.Sought;
    const UnmovingDirectoryStamps unmoving;
    // Listed while the name is missing, and kept.
    EXPECT_EQ(ResolveDosPath(sought).HostPath, Host(dir + "/" + c.Sought));
    Touch(dir + "/behind.txt");
    EXPECT_EQ(DirectoryReadsOf([&] { ResolveDosPath("C:\\" + dir + "\\OTHER.TXT"); }), 0u)
        << "the listing is kept though another program made an entry: the stamp stays";
    c.Make("C:\\" + dir + "\\" + c.Made);
    EXPECT_EQ(ResolveDosPath(sought).HostPath, Host(dir + "/" + c.Made));
  }
}

TEST_F(DosPathTest, UnreadableButSearchableDirectoryTakesNamesAsGiven) {
  Touch("Locked/Exact.txt");
  Touch("Locked/lower.txt");
  Touch("Locked/sub/File.txt");
  fs::permissions(Host("Locked"), fs::perms(0311));
  const std::string root = Root;
  // Root reads any directory: the lookups are made as a user who cannot.
  const int failed = ExitCodeAsNobody([&root] {
    const struct {
      const char* Dos;
      std::string Host;
      bool Missing;
    } cases[] = {
        {"C:\\LOCKED\\Exact.txt", root + "/Locked/Exact.txt", false},
        {"C:\\LOCKED\\LOWER.TXT", root + "/Locked/LOWER.TXT", false},
        {"C:\\LOCKED\\sub\\FILE.TXT", root + "/Locked/sub/File.txt", false},
        {"C:\\LOCKED\\SUB\\FILE.TXT", root + "/Locked/SUB/FILE.TXT", true},
    };
    int number = 0;
    for (const auto& c : cases) {
      ++number;
      const ResolvedPath resolved = ResolveDosPath(c.Dos);
      if (resolved.HostPath != c.Host || resolved.DirectoryMissing != c.Missing) return number;
    }
    return 0;
  });
  fs::permissions(Host("Locked"), fs::perms(0755));
  if (failed == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
  EXPECT_EQ(failed, 0) << "the case of that number came out otherwise";
}

TEST_F(DosPathTest, MissingDirectoryOnTheWayWhateverTheSpelling) {
  Touch("RA/CONFIG.RA");
  Touch("Fd/Setup.fd");
  const struct {
    const char* Dos;
    const char* Host;
    bool Missing;
  } cases[] = {
      {"C:\\RA\\NOPE\\FILE.TXT", "RA/NOPE/FILE.TXT", true},
      {"C:\\ra\\NOPE\\FILE.TXT", "RA/NOPE/FILE.TXT", true},
      {"C:\\FD\\NOPE\\DEEPER\\FILE.TXT", "Fd/NOPE/DEEPER/FILE.TXT", true},
      {"C:\\NOPE\\SETUP.FD", "NOPE/SETUP.FD", true},
      {"C:\\RA\\CONFIG.RA\\FILE.TXT", "RA/CONFIG.RA/FILE.TXT", true},
      {"C:\\FD\\SETUP.FD\\FILE.TXT", "Fd/Setup.fd/FILE.TXT", true},
      {"C:\\FD\\NOPE.FD", "Fd/NOPE.FD", false},
      {"C:\\RA\\NOPE\\..\\CONFIG.RA", "RA/NOPE/../CONFIG.RA", true},
  };
  for (const auto& c : cases) {
    const ResolvedPath resolved = ResolveDosPath(c.Dos);
    EXPECT_EQ(resolved.HostPath, Host(c.Host)) << c.Dos;
    EXPECT_EQ(resolved.DirectoryMissing, c.Missing) << c.Dos;
  }
}

// On a drive ".." stops at the drive's root, as DOS does: no number of
// them leads out of the drive's host directory. A host path without a drive
// keeps the host's meaning.
TEST_F(DosPathTest, DotsNeverClimbAboveTheRootOfADrive) {
  Touch("Ra/Txt/Callers.asc");
  fs::create_directories(Host("Escaped"));
  const struct {
    const char* Dos;
    const char* Host;
  } cases[] = {
      {"C:\\..\\..\\ESCAPED\\", "Escaped"},
      {"C:\\..\\ESCAPED\\NEW.ASC", "Escaped/NEW.ASC"},
      {"C:..\\..\\..\\RA\\TXT\\CALLERS.ASC", "Ra/Txt/Callers.asc"},
      {"C:\\RA\\..\\..\\..\\RA\\TXT\\CALLERS.ASC", "Ra/Txt/Callers.asc"},
      {"C:\\RA\\.\\..\\.\\..\\ESCAPED", "Escaped"},
      {"C:\\RA\\TXT\\..\\..\\..\\..\\", ""},
  };
  for (const auto& c : cases) {
    const ResolvedPath resolved = ResolveDosPath(c.Dos);
    EXPECT_FALSE(resolved.DirectoryMissing) << c.Dos;
    const fs::path host = fs::weakly_canonical(resolved.HostPath);
    EXPECT_EQ(host, fs::weakly_canonical(std::string(c.Host).empty() ? Root : Host(c.Host))) << c.Dos;
    EXPECT_EQ(host.string().rfind(fs::weakly_canonical(Root).string(), 0), 0u) << c.Dos;
  }
  // Without a drive: the host's "..", above the directory it starts from.
  const std::string above = Root + "/Ra/../../" + fs::path(Root).filename().string() + "/Escaped";
  EXPECT_EQ(fs::weakly_canonical(ResolveDosPath(above).HostPath), fs::weakly_canonical(Host("Escaped")));
  EXPECT_EQ(fs::weakly_canonical(ResolveDosPath(Root + "/../").HostPath),
            fs::weakly_canonical(fs::path(Root).parent_path()));
}

// A link's text walked on a drive keeps the drive's rule: its ".." stays
// at the drive's root, as the dots of the path itself do.
TEST_F(DosPathTest, DotsOfALinkNeverClimbAboveTheRootOfADrive) {
  const std::string drive = Root + "/drive";
  WriteFileBytes(drive + "/Escaped/Callers.asc", "on the drive");
  WriteFileBytes(Host("Escaped/Callers.asc"), "above the drive");
  fs::create_directories(drive + "/Ra/Txt");
  fs::create_directory_symlink("../../../Escaped", drive + "/Ra/Txt/UP");
  setenv("VESPERA_DRIVE_C", drive.c_str(), 1);
  const WalkedPath up = WalkDosPath("C:\\RA\\TXT\\UP\\CALLERS.ASC");
  ASSERT_TRUE(Reached(up));
  const HostOpen opened = OpenRegularFile(up, O_RDONLY);
  ASSERT_GE(opened.Fd, 0);
  char bytes[32] = {};
  EXPECT_GT(read(opened.Fd, bytes, sizeof bytes - 1), 0);
  close(opened.Fd);
  EXPECT_EQ(std::string(bytes), "on the drive");
}

// The names after a link on the way are looked up in the directory it
// leads to, letters folded as everywhere.
TEST_F(DosPathTest, NamesBehindALinkAreLookedUpWhereItLeads) {
  Touch("Store/Txt/Vespera.asc");
  fs::create_directories(Host("Ra"));
  fs::create_directory_symlink(Host("Store/Txt"), Host("Ra/Txt"));
  EXPECT_EQ(ResolveDosPath("C:\\RA\\TXT\\VESPERA.ASC").HostPath, Host("Ra/Txt/Vespera.asc"));
}

// A text that names no file tells why, with the host path it leads to; one
// that does gives the host path of the file, there or still to be made.
TEST_F(DosPathTest, AFileOrWhyTheTextNamesNone) {
  Touch("Ra/Config.ra");
  // The first and the last of the drive letters, on the same directory.
  const DriveMapping driveA{'A', Root};
  const DriveMapping driveZ{'Z', Root};
  const struct {
    const char* Dos;
    int Error;
    const char* Host;  // relative to the drive; null for none
  } cases[] = {
      {"C:\\RA\\CONFIG.RA", 0, "Ra/Config.ra"},
      {"C:\\RA\\NEW.ASC", 0, "Ra/NEW.ASC"},
      {"", 2, nullptr},
      {"Q:\\RA\\CONFIG.RA", 3, nullptr},
      {"C:\\NONE\\CONFIG.RA", 3, "NONE/CONFIG.RA"},
      {"C:\\RA\\", 5, "Ra"},
      {"C:\\RA\\CONFIG.RA\\", 2, "Ra/Config.ra"},
      {"C:\\RA\\MISSING/", 2, "Ra/MISSING"},
      {"A:\\RA\\CONFIG.RA", 0, "Ra/Config.ra"},
      {"Z:\\RA\\CONFIG.RA", 0, "Ra/Config.ra"},
      {"z:\\ra\\config.ra", 0, "Ra/Config.ra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dos);
    const ResolvedFile file = ResolveDosFile(c.Dos);
    EXPECT_EQ(file.DosError, c.Error);
    EXPECT_EQ(file.Walk.HostPath, c.Host == nullptr ? "" : Host(c.Host));
  }
}

TEST(EndsInSeparatorTest, BothSeparatorsCount) {
  EXPECT_TRUE(EndsInSeparator("C:\\RA\\"));
  EXPECT_TRUE(EndsInSeparator("/srv/ra/"));
  EXPECT_FALSE(EndsInSeparator("C:\\RA"));
  EXPECT_FALSE(EndsInSeparator("C:"));
  EXPECT_FALSE(EndsInSeparator(""));
}

TEST(ResolveDosPathTest, EmptyTextNamesNothing) {
  const ResolvedPath resolved = ResolveDosPath("");
  EXPECT_EQ(resolved.HostPath, "");
}

}  // namespace
