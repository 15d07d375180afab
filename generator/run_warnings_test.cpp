/*
 * Checks the warning texts word for word, and the conditions under which they appear. The control
 * file cases run a real file through ReadControlFileOfRun and then ControlFileWarnings, while the
 * unreadable file and the locks are built by hand as plain values. Where a warning is written and
 * not just returned, a console over two string streams catches it, so that a test can also see
 * that nothing was written.
 */
#include "generator/run_warnings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/drive_mapping.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"

namespace {

namespace fs = std::filesystem;

// Warnings holds the complete expected list in order, so a missing, extra or misplaced warning
// fails the case.
struct ControlFileCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Warnings;
};

// The run reads the control file once: the settings it gives are those of
// the reader, and its mistakes are the warnings, ten lines at most, then a
// count of the others; a name the run shortens is no mistake.
TEST(ControlFileWarnings, OneLinePerMistakeTenAtMostThenACount) {
  std::string twelve;
  std::vector<std::string> twelveWarnings;
  for (int i = 1; i <= 12; ++i) {
    twelve += "Wrong" + std::to_string(i) + " 1\r\n";
    // The limit is spelled out here and not taken from ControlWarningsMax, so changing that
    // constant means changing this test too.
    if (i <= 10) {
      twelveWarnings.push_back("VESPERA.CTL line " + std::to_string(i) + ": Wrong" +
                               std::to_string(i) +
                               " 1 (unknown setting, ignored); see vespera --check");
    }
  }
  twelveWarnings.push_back("VESPERA.CTL: 2 more such lines; see vespera --check");
  const ControlFileCase cases[] = {
      {"no mistake", "MultiLine Yes\r\n; a comment\r\n\r\n", {}},
      {"an unknown setting and a value not understood",
       "MultiLine Yes\r\nMailerSoftwre FD220\r\nIncludeSysop Maybe\r\n",
       {"VESPERA.CTL line 2: MailerSoftwre FD220 (unknown setting, ignored); see vespera --check",
        "VESPERA.CTL line 3: IncludeSysop Maybe (value not understood, IncludeSysop stays No); "
        "see vespera --check"}},
      {"a name shortened", "ASC_Vespera C:\\TXT\\TODAY.ASC\r\n", {}},
      {"twelve mistakes", twelve, twelveWarnings},
  };
  const TempTree tree("vespera_run_warnings");
  // Maps drive C to the temporary tree, so that C:\VESPERA.CTL is the file each case writes there;
  // it has to outlive the loop.
  const DriveMapping drive('C', tree.Root);
  for (const ControlFileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(tree.Root / "VESPERA.CTL", c.Text);
    // The plain reader's result is the yardstick. Both Settings start from SetDefaults, so that
    // any difference comes from the reading alone.
    Settings read;
    SetDefaults(read);
    ReadControlFile(read, "C:\\VESPERA.CTL");
    Settings settings;
    SetDefaults(settings);
    const ControlFileMistakes mistakes = ReadControlFileOfRun(settings, "C:\\VESPERA.CTL");
    // Mistakes in the lines do not change the state: a file that could be opened counts as read,
    // even with twelve wrong lines.
    EXPECT_EQ(mistakes.Outcome.State, ControlFileState::Read);
    EXPECT_EQ(settings.MultiLine, read.MultiLine);
    EXPECT_EQ(NamesOf(settings, BulletinKind::Callers).Name, NamesOf(read, BulletinKind::Callers).Name);
    EXPECT_EQ(ControlFileWarnings(mistakes), c.Warnings);
  }
}

TEST(ControlFileWarnings, AFileThatCannotBeReadIsNamedWithTheHostsWords) {
  // Filled in by hand, so that the result does not depend on file permissions or on the user who
  // runs the tests.
  ControlFileMistakes mistakes;
  mistakes.HostPath = "/etc/vespera/VESPERA.CTL";
  mistakes.Outcome.State = ControlFileState::NotReadable;
  mistakes.Outcome.Reason = "Permission denied";
  EXPECT_EQ(ControlFileWarnings(mistakes),
            std::vector<std::string>{"/etc/vespera/VESPERA.CTL cannot be read (Permission "
                                     "denied), the defaults apply; see vespera --check"});
  // No file at all is the defaults, not a mistake.
  mistakes.Outcome.State = ControlFileState::Missing;
  // The reason from above is still set, which shows that the state alone decides; with no lines
  // kept and a count of 0 the list stays empty.
  EXPECT_EQ(ControlFileWarnings(mistakes), std::vector<std::string>{});
}

TEST(LockWarnings, OnlyALockTheFileSystemCannotTakeIsWarnedOf) {
  std::ostringstream out;
  std::ostringstream err;
  Console console = PlainConsole(out, err);
  // Neither a default outcome nor a busy lock may leave a trace in the error text compared below.
  WarnOfLock(console, LockOutcome{});
  WarnOfLock(console, LockOutcome{LockState::Busy, {}, {}});
  const LockOutcome none{LockState::Unavailable, "/mnt/bbs/c/RA/TXT", "No locks available"};
  WarnOfLock(console, none);
  // The same outcome again must add no second line. WarnOfLock remembers nothing itself, so the
  // repeat is dropped further down, when the warning is written.
  WarnOfLock(console, none);
  EXPECT_EQ(err.str(),
            "Warning : locks are not available on /mnt/bbs/c/RA/TXT (No locks available); "
            "another run or the mailer could write at the same time\n");
  // Warnings belong to the error stream alone; the normal output stays empty.
  EXPECT_EQ(out.str(), "");
}

// A stamp later than now, to the second, lies in the future; now itself
// and any earlier one does not.
TEST(FutureImport, AStampLaterThanNowIsNamedWithItsDateAndTime) {
  const DateTime now{2025, 6, 1, 10, 30, 0};
  // Only the local time matters here, as ImportStampInFuture looks at nothing else of the moment.
  const Moment moment{now, 0};
  const LocalStamp at = DateTimeToLocalStamp(now);
  EXPECT_FALSE(ImportStampInFuture(at - 60, moment));
  EXPECT_FALSE(ImportStampInFuture(at, moment));
  // One second is enough, since the comparison is strict and stamps count in seconds.
  EXPECT_TRUE(ImportStampInFuture(at + 1, moment));
  // The single digits 9, 5 and 7 check that each part is padded to two places.
  EXPECT_EQ(FutureImportText(DateTimeToLocalStamp({2035, 6, 1, 9, 5, 7})),
            "2035-06-01 09:05:07 lies in the future; no call is imported until then");
  std::ostringstream out;
  std::ostringstream err;
  Console console = PlainConsole(out, err);
  WarnOfFutureImport(console, "C:\\FD\\LOG\\LASTCALL.FD", at, moment);
  EXPECT_EQ(err.str(), "");
  // 86400 seconds are one day, so 2025-06-01 10:30:00 becomes 2025-06-02 10:30:00 in the text.
  WarnOfFutureImport(console, "C:\\FD\\LOG\\LASTCALL.FD", at + 86400, moment);
  EXPECT_EQ(err.str(),
            "Warning : Last import 2025-06-02 10:30:00 in C:\\FD\\LOG\\LASTCALL.FD lies in the "
            "future; no call is imported until then\n");
}

}  // namespace
