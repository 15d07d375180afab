/*
 * Checks what a run stopped by a numbered error leaves behind: the message, the host path line and
 * the hint are tested as texts of their own through tables of codes. FatalError is then run on a
 * console over string streams, to see those lines joined on the error stream and PlannedStop
 * thrown. SampleRun supplies the DOS directories that most expected texts spell out.
 */
#include "generator/fatal_error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/drive_mapping.h"
#include "tests/support/temp_tree.h"

namespace {

RunContext SampleRun() {
  RunContext run;
  run.RaDir = "C:\\RA\\";
  run.MailerDir = "C:\\FD\\";
  run.SystemPath = "C:\\RA\\SYS\\";
  run.TextFilesPath = "C:\\RA\\TXT\\";
  run.MailerLogDir = "C:\\FD\\LOG\\";
  return run;
}

// The last five rows are codes without a message, which give an empty string: 4, 36 and 59 border
// on defined codes, 0 and 255 lie outside them.
TEST(FatalErrorMessage, EveryDefinedStopHasItsMessage) {
  const RunContext run = SampleRun();
  const struct {
    int Code;
    const char* Message;
  } cases[] = {
      {1, "RA environment variable not set"},
      {2, "FD environment variable not set"},
      {3, "IM environment variable not set"},
      {11, "Cannot open C:\\RA\\CONFIG.RA"},
      {12, "Cannot open C:\\FD\\SETUP.FD"},
      {13, "Cannot open C:\\FD\\FD.SYS"},
      {21, "Cannot open CONFIG.RA in share mode"},
      {22, "Cannot open LASTCALL.BBS in share mode"},
      {23, "Cannot open LASTCALL.FD in share mode"},
      {24, "Cannot open INBOUND.HIS in share mode"},
      {25, "Cannot open OUTBOUND.HIS in share mode"},
      {26, "Cannot open LASTCALL.IM in share mode"},
      {31, "Directory C:\\RA\\ doesn't exist"},
      {32, "Directory C:\\FD\\ doesn't exist"},
      {33, "Directory C:\\RA\\SYS\\ doesn't exist"},
      {34, "Directory C:\\RA\\TXT\\ doesn't exist"},
      {35, "Directory C:\\FD\\LOG\\ doesn't exist"},
      {51, "Cannot use -NOANSI, -NOASCII and -NOAVATAR"},
      {52, "Cannot disable all ASCII, ANSi and AVATAR bulletins"},
      {60, "Another run of Vespera is in progress"},
      {0, ""},
      {59, ""},
      {4, ""},
      {36, ""},
      {255, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FatalErrorMessage(c.Code, run), c.Message) << "code " << c.Code;
  }
}

// The cut falls on the whole message, not on the path: "Directory " takes 10 characters and the
// slash 1, which leaves room for 244 of the 300 letters, and " doesn't exist" is lost.
TEST(FatalErrorMessage, ALongPathIsCutAt255) {
  RunContext run;
  run.SystemPath = "/" + std::string(300, 'D') + "\\";
  const std::string message = FatalErrorMessage(SystemPathMissing, run);
  EXPECT_EQ(message.size(), 255u);
  EXPECT_EQ(message, "Directory /" + std::string(244, 'D'));
}

TEST(FatalError, WritesTheMessageOnTheErrorStreamAndStopsWithTheCode) {
  // Without a mapping for C: the second line of code 31 is a fixed text; with one it would name a
  // host path.
  const AbsentDrive noC('C');
  const struct {
    int Code;
    const char* Err;
  } cases[] = {
      {31,
       "Error : Directory C:\\RA\\ doesn't exist\n"
       "Drive C: is not mapped (set VESPERA_DRIVE_C)\n"},
      {52, "Error : Cannot disable all ASCII, ANSi and AVATAR bulletins\n"},
      {77, ""},  // no message of its own: nothing written, the code still ends the run
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    Console console = PlainConsole(out, err);
    // Leaves a line open on the output stream, to show that the error text stays out of it and
    // that the line is ended by the time the console is finished.
    WriteColoured(console, 7, "Processing ");
    // No row uses -1, so a FatalError that returned without throwing would fail the comparison
    // below.
    int stoppedWith = -1;
    try {
      FatalError(console, SampleRun(), c.Code);
    } catch (const PlannedStop& stop) {
      stoppedWith = stop.Code;
    }
    FinishConsole(console);
    EXPECT_EQ(stoppedWith, c.Code);
    EXPECT_EQ(err.str(), c.Err) << "code " << c.Code;
    EXPECT_EQ(out.str(), "Processing \n");
  }
}

// The stops about directories and set-up files name the host path they
// tried; the others have no second line.
TEST(FatalErrorHostLine, TheStopsAboutPathsNameTheHostPathTried) {
  const TempTree tree("vespera_fatal_host_line");
  const std::filesystem::path& root = tree.Root;
  std::filesystem::create_directories(root / "ra" / "sys");
  const DriveMapping c('C', root);
  const std::string r = root.string();
  const struct {
    int Code;
    std::string Line;
  } cases[] = {
      {11, "Host path : " + r + "/ra/CONFIG.RA"},
      {21, "Host path : " + r + "/ra/CONFIG.RA"},
      {12, "Host path : " + r + "/FD/SETUP.FD"},
      {13, "Host path : " + r + "/FD/FD.SYS"},
      {31, "Host path : " + r + "/ra"},
      {32, "Host path : " + r + "/FD"},
      {33, "Host path : " + r + "/ra/sys"},
      {34, "Host path : " + r + "/ra/TXT"},
      {35, "Host path : " + r + "/FD/LOG"},
      {1, ""}, {2, ""}, {3, ""}, {22, ""}, {23, ""}, {24, ""}, {25, ""}, {26, ""},
      {51, ""}, {52, ""}, {60, ""}, {0, ""}, {77, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FatalErrorHostLine(c.Code, SampleRun()), c.Line) << "code " << c.Code;
  }
}

TEST(FatalErrorHostLine, AnUnmappedDriveNamesItsVariable) {
  const AbsentDrive noC('C');
  for (int code : {11, 12, 13, 21, 31, 32, 33, 34, 35}) {
    EXPECT_EQ(FatalErrorHostLine(code, SampleRun()),
              "Drive C: is not mapped (set VESPERA_DRIVE_C)")
        << "code " << code;
  }
  RunContext other = SampleRun();
  // Code 33 is about SystemPath, so the drive must come from that path although the other
  // directories stay on C:. The test needs X: to have no mapping where it runs.
  other.SystemPath = "x:\\ra\\sys\\";
  EXPECT_EQ(FatalErrorHostLine(33, other), "Drive X: is not mapped (set VESPERA_DRIVE_X)");
}

TEST(FatalErrorHostLine, AnEmptyDirectoryNamesNothing) {
  RunContext run = SampleRun();
  run.SystemPath.clear();
  EXPECT_EQ(FatalErrorHostLine(33, run), "Host path : none (no directory named)");
}

// A host path longer than one console text is written whole.
TEST(FatalError, ALongHostPathIsWrittenWhole) {
  const TempTree tree("vespera_fatal_long_host");
  const std::string deep = (tree.Root / std::string(100, 'd') / std::string(100, 'e')).string();
  RunContext run;
  run.SystemPath = deep + "\\";
  std::ostringstream out;
  std::ostringstream err;
  Console console = PlainConsole(out, err);
  EXPECT_THROW(FatalError(console, run, SystemPathMissing), PlannedStop);
  FinishConsole(console);
  // Taken from FatalErrorMessage because that text may be cut at 255 characters, depending on the
  // length of the temporary root; the host line must be whole either way.
  const std::string message = FatalErrorMessage(SystemPathMissing, run);
  EXPECT_EQ(err.str(), "Error : " + message + "\nHost path : " + deep + "\n");
}

// A run stopped for want of RA, with no terminal to see it (the service,
// cron), points at the service's environment file when there is one; on a
// terminal, without the file, or for another stop, no such line.
TEST(FatalErrorHint, RaUnsetWithoutATerminalPointsAtTheServicesFile) {
  const struct {
    const char* Name;
    int Code;
    bool Terminal;
    std::string ServiceFile;
    std::string Hint;
    // Matters for RunUserFailed, where only the row that empties it gets a hint. The first
    // RaNotSet row gets its hint with the default, and with RaDir set by SampleRun: there the code
    // decides.
    std::string RaOfUser = "C:\\RA\\";  // the RA directory a root run took its user from
  } cases[] = {
      {"no terminal", RaNotSet, false, "/etc/default/vespera",
       "See /etc/default/vespera and vespera --check"},
      {"on a terminal", RaNotSet, true, "/etc/default/vespera", ""},
      {"no such file", RaNotSet, false, "", ""},
      {"another stop", RaDirMissing, false, "/etc/default/vespera", ""},
      {"root's run without RA", RunUserFailed, false, "/etc/default/vespera",
       "See /etc/default/vespera and vespera --check", ""},
      {"root's run with RA", RunUserFailed, false, "/etc/default/vespera", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RunContext run = SampleRun();
    run.Env.Terminal = c.Terminal;
    run.Env.ServiceFile = c.ServiceFile;
    run.User.Source = RunUserSource::OwnerOfRa;
    run.User.RaDir = c.RaOfUser;
    EXPECT_EQ(FatalErrorHint(c.Code, run), c.Hint);
    std::ostringstream out;
    std::ostringstream err;
    Console console = PlainConsole(out, err);
    EXPECT_THROW(FatalError(console, run, c.Code), PlannedStop);
    FinishConsole(console);
    const std::string message = "Error : " + FatalErrorMessage(c.Code, run) + "\n";
    // After the RaNotSet message only the hint may follow, so the stream is compared whole. For
    // the other codes only the message at the start and the hint at the end, or the hint's
    // absence, are checked, which leaves room for a host path line that depends on the machine.
    if (c.Code == RaNotSet) {
      EXPECT_EQ(err.str(), message + (c.Hint.empty() ? "" : c.Hint + "\n"));
    } else if (c.Hint.empty()) {
      EXPECT_EQ(err.str().find("See "), std::string::npos) << err.str();
    } else {
      EXPECT_TRUE(err.str().starts_with(message)) << err.str();
      EXPECT_TRUE(err.str().ends_with(c.Hint + "\n")) << err.str();
    }
  }
}

}  // namespace
