/*
 * Checks that one shared reading of LASTCALL.BBS gives the same bulletins and last-caller scan as
 * a separate reading for each. The fixture holds one system directory and two output directories;
 * the pass commits into one, the separate readings into the other, and a snapshot of file bytes
 * and scan fields is taken from each and compared. Further tests append a record between the two
 * steps of the pass, and check at which step an unreadable or missing file stops the run.
 * Bulletins are only staged until CommitBulletins, so each snapshot or file read comes after it.
 */
#include "generator/last_calls_pass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generator/last_call_import.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/unprivileged.h"

namespace {

namespace fs = std::filesystem;

// A day's callers of every kind the listing rule and the rows tell apart:
// hidden, the sysop, local, a first call, a handle, no name at all, a name
// too long for its column, control bytes.
std::vector<BbsCallRecord> DaysCallers() {
  std::vector<BbsCallRecord> calls = {
      BbsCall(1, "Ann Other", 2400, 5, "08:01", "08:20", "Springfield"),
      BbsCall(2, "Hidden Harry", 9600, 7, "08:30", "08:31", "Nowhere", 0x01),
      BbsCall(1, "THE SYSOP", 0, 900, "09:00", "09:45", "Back Room"),
      BbsCall(3, "Local Lou", 0, 2, "10:00", "10:05", "Upstairs"),
      BbsCall(2, "New Nancy", 14400, 1, "11:11", "11:12", "Lakeside", 0, "Nan"),
      BbsCall(1, "", 2400, 3, "11:30", "11:40", "no name: no call"),
      BbsCall(4, "Bartholomew Featherstonehaugh", 28800, 12345, "12:00", "12:59",
              "A Town With A Name Far Too Long"),
      BbsCall(2, "Esc\x1b[2JCaller", 33600, 40, "13:00", "13:10", "Tab\tTown"),
  };
  // Enough calls for several read blocks, and more than one speed row.
  for (int i = 0; i < 2 * BbsCallBlockRecords + 9; ++i) {
    // The speed is 0 for every third caller and otherwise 2400 * (i % 7), so i = 13 gives 14400,
    // the largest value, which fits 16 bits. The speed can also be 0 off the third: i = 7 gives
    // 2400 * 0.
    calls.push_back(BbsCall(1 + i % 4, "Caller " + std::to_string(i),
                            static_cast<std::uint16_t>(i % 3 == 0 ? 0 : 2400 * (i % 7)), i, "14:00",
                            "14:05", "Town " + std::to_string(i % 11)));
  }
  return calls;
}

// A BBS's system directory shared by two text-files directories: the pass
// writes into one, the readings it stands for into the other.
struct PassFixture {
  // Temp must stay the first member: the paths below are initialised from Temp.Root, and members
  // are built in the order they are declared.
  TempTree Temp{"last_calls_pass_test"};
  fs::path Sys = Temp.Root / "SYS";
  fs::path PassTxt = Temp.Root / "PASS";
  fs::path OwnTxt = Temp.Root / "OWN";
  Settings Set;
  RunContext Run;

  PassFixture() {
    for (const fs::path& dir : {Sys, PassTxt, OwnTxt}) fs::create_directories(dir);
    SetDefaults(Set);
    // The trailing slash is needed because file names are appended to this path as plain text.
    Run.SystemPath = Sys.string() + "/";
    Run.SystemName = "Test BBS";
    Run.SysopName = "The Sysop";
    Run.LocalSpeed = 28800;
  }

  // Moves the file's date back 48 hours, which lands on an earlier calendar day whatever the time
  // of the test. Call it after the file is written: writing would set the date to now again, and
  // last_write_time throws when the file does not exist.
  void Yesterday() {
    fs::last_write_time(Sys / "LASTCALL.BBS",
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
  }
};

// What a run took from LASTCALL.BBS: the bulletins' bytes and the scan.
struct Taken {
  std::vector<std::string> Files;
  std::int16_t Count = 0;
  std::string LastName;
  std::uint8_t LastNode = 0;
  std::uint16_t LastBaud = 0;
};

Taken TakenFrom(const fs::path& txt, const RunContext& run) {
  Taken taken;
  for (const char* name : {"VESPERA.ASC", "VESPERA.ANS", "VESPERA.AVT"}) {
    // A missing file gets a text of its own, so it differs from a bulletin that exists but is
    // empty.
    taken.Files.push_back(fs::exists(txt / name) ? ReadFileBytes(txt / name) : "(none)");
  }
  taken.Count = run.LastCallerCount;
  taken.LastName = run.LastCaller.Name;
  taken.LastNode = run.LastCaller.Node;
  taken.LastBaud = run.LastCaller.Baud;
  return taken;
}

void ExpectSame(const Taken& pass, const Taken& own, const std::string& label) {
  ASSERT_EQ(pass.Files.size(), own.Files.size());
  for (std::size_t i = 0; i < pass.Files.size(); ++i) {
    // Compared with == inside EXPECT_TRUE so that a mismatch reports the label and the bulletin's
    // index instead of printing two whole bulletins.
    EXPECT_TRUE(pass.Files[i] == own.Files[i]) << label << ": bulletin " << i;
  }
  EXPECT_EQ(pass.Count, own.Count) << label;
  EXPECT_EQ(pass.LastName, own.LastName) << label;
  EXPECT_EQ(pass.LastNode, own.LastNode) << label;
  EXPECT_EQ(pass.LastBaud, own.LastBaud) << label;
}

// The run as the pass makes it, into PassTxt.
Taken ByThePass(PassFixture& f, bool scan) {
  // Both runs use the same fixture, so the scan's fields are reset first; otherwise values left by
  // the other run could make the comparison succeed.
  f.Run.TextFilesPath = f.PassTxt.string() + "/";
  f.Run.LastCallerCount = 0;
  f.Run.LastCaller = BbsCallRecord{};
  BulletinSet bulletins;
  LastCallsPass pass;
  EXPECT_TRUE(BeginLastCallsPass(pass, f.Run, scan));
  // Not compared with Written, because the case without bulletins rightly answers NotWanted.
  // EXPECT is used since ASSERT cannot return from a function that has a result.
  EXPECT_NE(WriteCallersAndScan(pass, f.Set, f.Run, bulletins), CallersOutcome::LastCallsFail);
  CommitBulletins(bulletins);
  return TakenFrom(f.PassTxt, f.Run);
}

// The run as the readings the pass stands for make it, into OwnTxt: the
// scan, then each emulation's bulletin from a reading of its own (a pass
// with that emulation alone).
Taken ByOwnReadings(PassFixture& f, bool scan) {
  f.Run.TextFilesPath = f.OwnTxt.string() + "/";
  f.Run.LastCallerCount = 0;
  f.Run.LastCaller = BbsCallRecord{};
  BulletinSet bulletins;
  if (scan) {
    EXPECT_NE(ScanLastCaller(f.Set, f.Run), ScanOutcome::LastCallsFail);
  }
  // BeginLastCallsPass sets LastCallerCount to 0 even with no scan wanted, so the scan's result is
  // kept here and put back after the loop.
  const std::int16_t count = f.Run.LastCallerCount;
  const BbsCallRecord last = f.Run.LastCaller;
  for (Emulation e : AllEmulations) {
    Settings alone = f.Set;
    // The && leaves an emulation that the case turned off still off. With at most one on, no names
    // can clash and the pass reads the file once; the shared BulletinSet lets sections with one
    // file name follow one another as in the pass.
    alone.ASCII = alone.ASCII && e == Emulation::Ascii;
    alone.ANSi = alone.ANSi && e == Emulation::Ansi;
    alone.AVATAR = alone.AVATAR && e == Emulation::Avatar;
    LastCallsPass pass;
    EXPECT_TRUE(BeginLastCallsPass(pass, f.Run, false));
    EXPECT_NE(WriteCallersAndScan(pass, alone, f.Run, bulletins), CallersOutcome::LastCallsFail);
  }
  f.Run.LastCallerCount = count;
  f.Run.LastCaller = last;
  CommitBulletins(bulletins);
  return TakenFrom(f.OwnTxt, f.Run);
}

TEST(LastCallsPass, OneReadingGivesWhatEachReadingOfItsOwnGives) {
  const struct {
    const char* Label;
    bool Scan;
    bool Today;
    void (*Adjust)(Settings&);
  } cases[] = {
      {"defaults", true, true, [](Settings&) {}},
      {"no scan", false, true, [](Settings&) {}},
      {"yesterday's file", true, false, [](Settings&) {}},
      {"several lines, handles, local speed masked", true, true,
       [](Settings& s) {
         s.MultiLine = true;
         s.UseHandles = true;
         s.MaskLocal = true;
       }},
      {"hidden callers and the sysop listed", true, true,
       [](Settings& s) {
         s.IncludeHidden = true;
         s.IncludeSysop = true;
       }},
      {"AVATAR off, no ASCII name", true, true,
       [](Settings& s) {
         s.AVATAR = false;
         NameOf(NamesOf(s, BulletinKind::Callers), Emulation::Ascii) = "";
       }},
      // ANSI into the ASCII file: the two follow one another in it.
      {"two emulations in one file", true, true,
       [](Settings& s) { NameOf(NamesOf(s, BulletinKind::Callers), Emulation::Ansi) = "vespera.asc"; }},
      {"no bulletin at all", true, true,
       [](Settings& s) {
         for (Emulation e : AllEmulations) NameOf(NamesOf(s, BulletinKind::Callers), e) = "";
       }},
  };
  for (const auto& c : cases) {
    PassFixture f;
    c.Adjust(f.Set);
    WriteLastCallBbs(f.Sys, DaysCallers(), "part of a record");
    if (!c.Today) f.Yesterday();
    // What the bulletins held before the run comes first in them.
    for (const fs::path& txt : {f.PassTxt, f.OwnTxt}) WriteFileBytes(txt / "VESPERA.ANS", "before\r\n");
    const Taken pass = ByThePass(f, c.Scan);
    const Taken own = ByOwnReadings(f, c.Scan);
    ExpectSame(pass, own, c.Label);
    if (c.Today) {
      const std::size_t found = pass.Files[0].find("Ann Other");
      // Guards against two results that agree only because both are empty: the first caller must
      // appear in the ASCII file exactly when that bulletin has a name. Without one, Files[0] is
      // "(none)" and the search finds nothing.
      EXPECT_EQ(found != std::string::npos,
                !NameOf(NamesOf(f.Set, BulletinKind::Callers), Emulation::Ascii).empty())
          << c.Label;
    }
    EXPECT_EQ(pass.Count > 0, c.Scan && c.Today) << c.Label;
  }
}

TEST(LastCallsPass, RecordsTheBbsAppendsAfterThePassBeganAreTakenByAll) {
  PassFixture f;
  WriteLastCallBbs(f.Sys, DaysCallers());
  f.Run.TextFilesPath = f.PassTxt.string() + "/";
  BulletinSet bulletins;
  LastCallsPass pass;
  // With the scan wanted and a file of today, this already opens the file, so the record below is
  // appended under an open reader.
  ASSERT_TRUE(BeginLastCallsPass(pass, f.Run, true));
  const BbsCallBytes late =
      EncodeBbsCallRecord(BbsCall(2, "Late Larry", 9600, 3, "15:00", "15:01", "Late Town"));
  // The stream is a temporary, closed at the end of this statement, so the record is in the file
  // before the pass reads it.
  std::ofstream(f.Sys / "LASTCALL.BBS", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(late.data()), late.size());
  ASSERT_EQ(WriteCallersAndScan(pass, f.Set, f.Run, bulletins), CallersOutcome::Written);
  CommitBulletins(bulletins);
  EXPECT_EQ(f.Run.LastCaller.Name, "Late Larry");
  for (const char* name : {"VESPERA.ASC", "VESPERA.ANS", "VESPERA.AVT"}) {
    EXPECT_NE(ReadFileBytes(f.PassTxt / name).find("Late Larry"), std::string::npos) << name;
  }
}

// A wanted scan on a file of today makes BeginLastCallsPass open it, so failure shows there. In
// the other rows opening is left to WriteCallersAndScan, which fails only if a bulletin is wanted:
// yesterday's unreadable file begins well and then gives LastCallsFail, while a missing file with
// no bulletin gives NotWanted.
TEST(LastCallsPass, StopsWhereTheReadingsItStandsForStop) {
  const struct {
    const char* Label;
    bool Exists;
    bool Readable;
    bool Today;
    bool Scan;
    bool Bulletins;
    bool Begun;               // BeginLastCallsPass's answer
    CallersOutcome Outcome;   // WriteCallersAndScan's, once begun
  } cases[] = {
      {"today's, unreadable, scan", true, false, true, true, true, false, CallersOutcome::LastCallsFail},
      {"yesterday's, unreadable, scan", true, false, false, true, true, true,
       CallersOutcome::LastCallsFail},
      {"today's, unreadable, no scan", true, false, true, false, true, true,
       CallersOutcome::LastCallsFail},
      {"missing, scan", false, false, false, true, true, true, CallersOutcome::LastCallsFail},
      {"missing, no bulletin", false, false, false, true, false, true, CallersOutcome::NotWanted},
      {"unreadable, no bulletin, no scan", true, false, true, false, false, true,
       CallersOutcome::NotWanted},
      {"today's, no bulletin, scan", true, true, true, true, false, true, CallersOutcome::NotWanted},
  };
  for (const auto& c : cases) {
    PassFixture f;
    f.Run.TextFilesPath = f.PassTxt.string() + "/";
    if (!c.Bulletins) {
      for (Emulation e : AllEmulations) NameOf(NamesOf(f.Set, BulletinKind::Callers), e) = "";
    }
    if (c.Exists) {
      WriteLastCallBbs(f.Sys, DaysCallers());
      if (!c.Today) f.Yesterday();
      // Permissions go last, since the file must first be written.
      if (!c.Readable) fs::permissions(f.Sys / "LASTCALL.BBS", fs::perms::none);
    }
    // The outcome of each step, as the low bits of a child's exit code:
    // a user without privileges cannot open an unreadable file.
    const int code = ExitCodeAsNobody([&f, &c] {
      BulletinSet bulletins;
      LastCallsPass pass;
      const bool begun = BeginLastCallsPass(pass, f.Run, c.Scan);
      int outcome = 0;
      if (begun) {
        outcome = 1 + static_cast<int>(WriteCallersAndScan(pass, f.Set, f.Run, bulletins));
      }
      const bool nothingStaged = bulletins.Bulletins.empty();
      const bool scanned = f.Run.LastCallerCount > 0;
      // Bit 0 is begun, bits 1 to 3 the outcome plus 1 (0 when the second step never ran), bit 4
      // nothing staged, bit 5 a caller scanned. The first row gives 0 | 0 | 16 | 0 = 16. The
      // outcome must stay within 7 or it would spill into bit 4.
      return (begun ? 1 : 0) | outcome << 1 | (nothingStaged ? 1 : 0) << 4 | (scanned ? 1 : 0) << 5;
    });
    // Skipping returns from the test, so the remaining rows are not run either.
    if (code == PrivilegesKept) GTEST_SKIP() << "privileges could not be dropped";
    ASSERT_GE(code, 0) << c.Label;
    EXPECT_EQ((code & 1) != 0, c.Begun) << c.Label;
    if (c.Begun) {
      // The shift is applied before the mask, and the 1 added in the child is taken off again.
      EXPECT_EQ((code >> 1 & 7) - 1, static_cast<int>(c.Outcome)) << c.Label;
    }
    // A reading that cannot open the file stages nothing.
    EXPECT_NE(code & 16, 0) << c.Label;
    // Only the last row meets all four conditions, which shows that the scan reads the file even
    // when no bulletin is wanted.
    EXPECT_EQ((code & 32) != 0, c.Exists && c.Readable && c.Today && c.Scan) << c.Label;
  }
}

}  // namespace
