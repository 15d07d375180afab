// The order of a run of the built generator beyond the callers bulletin:
// the fax bulletins, the mailer's set-up, history files and mail sections,
// and the imports into the mailer's caller log, with their planned stops.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

// What standard output is expected to start with. Tests that compare the whole output join this,
// CallersLine and the lines of later sections in order, so a section that is missing, extra or out
// of turn fails the comparison.
const std::string SetUpLines = RemoteAccessLines();
const std::string CallersLine = "Processing RemoteAccess last callers\n";

// Counts matches by searching again from one character past each hit, so overlapping ones count
// too: "aa" is found twice in "aaa". An empty part would match at every position, giving 4 for
// "abc", so callers pass real text.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A one-minute call just after midnight, alike in everything but node, name and speed. The speed
// has 16 bits, so 115200 does not fit; a local caller is given speed 0 and gets its real speed
// from LocalBaud.
BbsCallRecord Caller(int node, std::string name, std::uint16_t baud) {
  return BbsCall(node, std::move(name), baud, 9, "00:00", "00:01", "Somewhere");
}

// The bulletins may be written by an unprivileged run.
void OpenToEveryone(const fs::path& dir) {
  // The directory itself is opened as well as its files, because creating or replacing a file
  // needs write permission on the directory. Only entries there at the time of the call are
  // changed, and subdirectories are not entered, so call this after the files are laid.
  fs::permissions(dir, fs::perms::all);
  for (const auto& entry : fs::directory_iterator(dir)) {
    fs::permissions(entry.path(), fs::perms::all);
  }
}

// Gives each test its own directory tree standing in for the BBS machine. A test lays files there,
// usually calls WriteSetup for the mailer, and starts the generator through Run; it then judges
// the exit code, the two output streams and the files left behind. The tree lives until TearDown,
// so a second run in the same test meets what the first one wrote.
class RunOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    Tree = MakeBbsTree(TestName());
    // The generator knows these directories as C:\FD, C:\FD\LOG and C:\BGFAX. Tests use that DOS
    // form in the environment and the set-up file, and the host paths here for laying and checking
    // files. No set-up file is written yet, since some tests need it absent.
    FdDir = Tree.DriveC / "FD";
    LogDir = FdDir / "LOG";
    fs::create_directories(LogDir);
    FaxDir = Tree.DriveC / "BGFAX";
    fs::create_directories(FaxDir);
    // Histories and faxes are dated by the day the test is made on, and its
    // runs take place on that day too.
    StayWithinOneDay(120);
    // Read after the call above: a date taken before it could already be yesterday's when the
    // generator runs, and records dated by it would no longer count as today's.
    Today = CurrentDateTime();
  }
  void TearDown() override { RemoveBbsTree(Tree); }

  // Replaces the control file, then starts the generator and returns its exit code and output.
  // Nothing else in the tree is reset between calls.
  ChildResult Run(const std::string& control, std::map<std::string, std::string> env = {},
                  std::vector<std::string> args = {}) {
    WriteControlFile(Tree, control);
    ChildRun run = BbsRun(Tree, std::move(args));
    // Entries given by the test win over those that BbsRun set under the same name. An empty value
    // still sets the variable, which is how MailerStops gives IM as present but empty.
    for (const auto& [name, value] : env) run.Env[name] = value;
    return RunVespera(run);
  }

  // A run counts as complete only if it exits with 0, writes nothing to standard error and has
  // "All Done" as its last line. The checks do not end the test, so all three are reported
  // together.
  void ExpectDone(const ChildResult& result) {
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  }

  // The version decides the file name as well as the layout: SETUP.FD for the FrontDoor versions,
  // FD.SYS for InterMail. Calling it again with another FrontDoor version therefore replaces the
  // earlier set-up. The default log directory is the DOS name of LogDir, which SetUp has created.
  void WriteSetup(const std::string& version, const std::string& logDir = "C:\\FD\\LOG\\") {
    WriteMailerSetup(FdDir, version, logDir);
  }

  BbsTree Tree;
  fs::path FdDir;
  fs::path LogDir;
  fs::path FaxDir;
  DateTime Today;
};

// Runs twice over the same fax logs, so the BGFAX variable is the only difference. The old texts
// show that the first run really empties a bulletin instead of leaving it alone.
TEST_F(RunOrder, FaxBulletinsAreWrittenOnlyWithBgfax) {
  WriteFileBytes(Tree.TxtDir / "FAXIN.ASC", "old fax in");
  WriteFileBytes(Tree.TxtDir / "FAXOUT.ASC", "old fax out");
  WriteFileBytes(FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM", Today));
  WriteFileBytes(FaxDir / "FAXOUT.LOG", FaxLine("SENT TO", Today));

  const ChildResult without = Run("");
  ExpectDone(without);
  EXPECT_EQ(without.Out, SetUpLines + CallersLine + "All Done\n");
  for (const char* name : {"FAXIN.ASC", "FAXIN.ANS", "FAXIN.AVT"}) {
    EXPECT_EQ(ReadFileBytes(Tree.TxtDir / name), "") << name;
  }
  // The sent faxes of an earlier day are gone too.
  for (const char* name : {"FAXOUT.ASC", "FAXOUT.ANS", "FAXOUT.AVT"}) {
    EXPECT_EQ(ReadFileBytes(Tree.TxtDir / name), "") << name;
  }

  // The directory on disk is BGFAX in capitals; the lower-case value checks that DOS paths are
  // matched without regard to case.
  const ChildResult with = Run("", {{"BGFAX", "c:\\bgfax"}});
  ExpectDone(with);
  EXPECT_EQ(with.Out, SetUpLines + CallersLine + "Processing BGFAX Inbound call log\n" +
                          "Processing BGFAX Outbound call log\nAll Done\n");
  for (const char* ext : {".ASC", ".ANS", ".AVT"}) {
    const std::string in = ReadFileBytes(Tree.TxtDir / ("FAXIN" + std::string(ext)));
    const std::string out = ReadFileBytes(Tree.TxtDir / ("FAXOUT" + std::string(ext)));
    EXPECT_EQ(Count(in, "Todays FAX's to The Night Owl BBS"), 1) << ext;
    EXPECT_EQ(Count(in, "RECEIVED FROM"), 1) << ext;
    EXPECT_EQ(Count(out, "Todays FAX's from The Night Owl BBS"), 1) << ext;
    EXPECT_EQ(Count(out, "SENT TO"), 1) << ext;
  }
}

// The fax log and BGFAX are both in place, so an empty FAXIN.ASC can only come from the three ASC
// settings. The ANSI bulletin of the same run shows that the fax itself was read.
TEST_F(RunOrder, AnEmulationWithoutCallerOrMailNamesWritesNoFaxBulletin) {
  WriteFileBytes(FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM", Today));
  WriteFileBytes(Tree.TxtDir / "FAXIN.ASC", "old fax in");
  const ChildResult result =
      Run("ASC_Vespera No\nASC_InBound No\nASC_OutBound No\n", {{"BGFAX", "C:\\BGFAX"}});
  ExpectDone(result);
  EXPECT_FALSE(fs::exists(Tree.TxtDir / "VESPERA.ASC"));
  // Emptied with the other FaxIn files, then left empty: ASCII is off.
  EXPECT_EQ(ReadFileBytes(Tree.TxtDir / "FAXIN.ASC"), "");
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "FAXIN.ANS"), "RECEIVED FROM"), 1);
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "VESPERA.AVT"), "Todays Callers to "), 1);
}

// Each way the mailer's set-up can fail has its own exit code and exact error text. Standard
// output must end right after the callers line, which shows that the callers step comes first and
// that nothing follows the stop.
TEST_F(RunOrder, MailerStops) {
  WriteLastCallBbs(Tree.SysDir, {});
  const std::string fd = "MailerSoftware FD21x\n";
  const std::string im = "MailerSoftware IM\n";
  const std::string before = SetUpLines + CallersLine;
  const struct {
    const char* Name;
    std::string Control;
    std::map<std::string, std::string> Env;
    int Code;
    std::string Err;
  } cases[] = {
      {"FD unset", fd, {}, 2, "Error : FD environment variable not set\n"},
      {"IM empty", im, {{"IM", ""}}, 3, "Error : IM environment variable not set\n"},
      {"no FD directory", fd, {{"FD", "c:\\nofd"}}, 32,
       "Error : Directory C:\\NOFD\\ doesn't exist\nHost path : " +
           (Tree.DriveC / "NOFD").string() + "\n"},
      {"no SETUP.FD", fd, {{"FD", "C:\\FD"}}, 12,
       "Error : Cannot open C:\\FD\\SETUP.FD\nHost path : " + (FdDir / "SETUP.FD").string() +
           "\n"},
      {"no FD.SYS", im, {{"IM", "C:\\FD\\"}}, 13,
       "Error : Cannot open C:\\FD\\FD.SYS\nHost path : " + (FdDir / "FD.SYS").string() + "\n"},
      {"FD on a drive not mapped", fd, {{"FD", "D:\\FD"}}, 32,
       "Error : Directory D:\\FD\\ doesn't exist\n"
       "Drive D: is not mapped (set VESPERA_DRIVE_D)\n"},
  };
  // No set-up file exists during this loop, and the two "Cannot open" cases depend on that. The
  // directories are given with and without a closing backslash, and the messages show exactly one
  // either way.
  for (const auto& c : cases) {
    const ChildResult result = Run(c.Control, c.Env);
    EXPECT_EQ(result.ExitCode, c.Code) << c.Name;
    EXPECT_EQ(result.Err, c.Err) << c.Name;
    EXPECT_EQ(result.Out, before) << c.Name;
  }

  // Written only after the loop above. The mailer's directory is now good but the log directory
  // named inside the set-up is not, which has its own code, 35, apart from the 32 for the mailer's
  // directory.
  WriteSetup("FD21x", "C:\\FD\\NOLOG\\");
  const ChildResult noLog = Run(fd, {{"FD", "C:\\FD"}});
  EXPECT_EQ(noLog.ExitCode, 35);
  EXPECT_EQ(noLog.Err, "Error : Directory C:\\FD\\NOLOG\\ doesn't exist\nHost path : " +
                           (FdDir / "NOLOG").string() + "\n");

  // A set-up file that is there but cannot be opened.
  WriteSetup("FD21x");
  // Clearing the permission bits does not stop root, so the run has to be unprivileged as well. It
  // must still get through the bulletins before it reaches the mailer, hence the opened text
  // directory.
  fs::permissions(FdDir / "SETUP.FD", fs::perms::none);
  OpenToEveryone(Tree.TxtDir);
  WriteControlFile(Tree, fd);
  ChildRun locked = BbsRun(Tree);
  locked.Env["FD"] = "C:\\FD";
  locked.Unprivileged = true;
  const ChildResult unreadable = RunVespera(locked);
  EXPECT_EQ(unreadable.ExitCode, 12);
  EXPECT_EQ(unreadable.Err, "Error : Cannot open C:\\FD\\SETUP.FD\nHost path : " +
                                (FdDir / "SETUP.FD").string() + "\n");
}

TEST_F(RunOrder, HistoryThatCannotBeCreatedStopsTheRun) {
  WriteLastCallBbs(Tree.SysDir, {});
  WriteSetup("FD220");
  OpenToEveryone(Tree.TxtDir);
  WriteControlFile(Tree, "MailerSoftware FD220\nMailerNodes 2\n");
  ChildRun locked = BbsRun(Tree);
  locked.Env["FD"] = "C:\\FD";
  locked.Unprivileged = true;
  // The log directory is the mailer's: the run may not create files in it.
  const ChildResult result = RunVespera(locked);
  EXPECT_EQ(result.ExitCode, 24);
  EXPECT_EQ(result.Err, "Error : Cannot open INBOUND.HIS in share mode\n");

  // With the inbound histories of both lines supplied, holding just their header records, the same
  // run gets past them and stops at the first outbound history it has to create. The messages name
  // INBOUND.HIS and OUTBOUND.HIS although the files of this version are numbered.
  WriteHistoryFile(LogDir / "INB1.HIS", HistoryLayoutOf("FD220"), Today, {});
  WriteHistoryFile(LogDir / "INB2.HIS", HistoryLayoutOf("FD220"), Today, {});
  const ChildResult outbound = RunVespera(locked);
  EXPECT_EQ(outbound.ExitCode, 25);
  EXPECT_EQ(outbound.Err, "Error : Cannot open OUTBOUND.HIS in share mode\n");
}

// Moves the call to the first minute of the day and keeps the seconds, so 14:25:40 becomes
// 00:00:40 and the start is never later than the time passed in. The record has no direction of
// its own: the history file it is put in makes it inbound or outbound.
HistoryRecord MailCall(const DateTime& day, const char* system) {
  HistoryRecord record;
  record.Start = day;
  record.Start.Hour = 0;
  record.Start.Min = 0;
  record.Address = NetAddress{2, 250, 77, 0};
  record.SystemName = system;
  record.Received = 1000;
  record.Sent = 2000;
  return record;
}

// Two lines but only one call: the section heading must appear twice, once for each line even when
// it has no mail, while the system's name appears once.
TEST_F(RunOrder, EveryNodeAddsItsHistoryOnce) {
  WriteSetup("FD220");
  WriteHistoryFile(LogDir / "INB1.HIS", HistoryLayoutOf("FD220"), Today,
                   {MailCall(Today, "FIRST LINE SYSTEM")});
  const ChildResult result = Run("MailerSoftware FD220\nMailerNodes 2\n", {{"FD", "C:\\FD"}});
  ExpectDone(result);
  EXPECT_EQ(result.Out, SetUpLines + CallersLine + "Processing FrontDoor History\nAll Done\n");
  // The missing histories were created with their header record.
  for (const char* name : {"INB2.HIS", "OUTB1.HIS", "OUTB2.HIS"}) {
    ASSERT_TRUE(fs::exists(LogDir / name)) << name;
    EXPECT_EQ(fs::file_size(LogDir / name), HistoryRecordSize) << name;
  }
  EXPECT_FALSE(fs::exists(LogDir / "INB3.HIS"));
  for (const char* ext : {".ASC", ".ANS", ".AVT"}) {
    const std::string in = ReadFileBytes(Tree.TxtDir / ("INBOUND" + std::string(ext)));
    const std::string out = ReadFileBytes(Tree.TxtDir / ("OUTBOUND" + std::string(ext)));
    EXPECT_EQ(Count(in, "Todays Inbound Mail To The Night Owl BBS"), 2) << ext;
    EXPECT_EQ(Count(in, "FIRST LINE SYSTEM"), 1) << ext;
    EXPECT_EQ(Count(out, "Todays Outbound Mail From The Night Owl BBS"), 2) << ext;
  }

  // A version with one set of files for all lines shows it once; no nodes
  // counts as one.
  WriteSetup("FD21x");
  // The count of 1 also shows that bulletins are written afresh, since the run before left two
  // sections in the same file.
  ExpectDone(Run("MailerSoftware FD21x\nMailerNodes 3\n", {{"FD", "C:\\FD"}}));
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "INBOUND.ASC"), "Todays Inbound Mail To "), 1);
  WriteSetup("IM");
  ExpectDone(Run("MailerSoftware IM\nMailerNodes 0\n", {{"IM", "C:\\FD"}}));
  EXPECT_TRUE(fs::exists(LogDir / "INBOUND.HIS"));
  EXPECT_FALSE(fs::exists(LogDir / "INBOUND.002"));
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "OUTBOUND.ANS"), "Todays Outbound Mail From "), 1);
}

// A mailer line is known by the low 8 bits of its number: MailerNodes 256
// is taken as 255, and line 256 (which would be line 0) has no files and no
// section.
TEST_F(RunOrder, MailerNodesOf256AreTakenAs255) {
  WriteSetup("FD220");
  ExpectDone(Run("MailerSoftware FD220\nMailerNodes 256\n", {{"FD", "C:\\FD"}}));
  std::vector<std::string> expected;
  for (int line = 1; line <= 255; ++line) {
    expected.push_back("INB" + std::to_string(line) + ".HIS");
    expected.push_back("OUTB" + std::to_string(line) + ".HIS");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(EntryNames(LogDir), expected);
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "INBOUND.ASC"), "Todays Inbound Mail To "), 255);
  EXPECT_EQ(Count(ReadFileBytes(Tree.TxtDir / "OUTBOUND.ASC"), "Todays Outbound Mail From "), 255);
}

// The bulletins a run makes new get the bits of any new file of the run's
// user: 0666 less the umask it was started with.
TEST_F(RunOrder, NewBulletinsTakeTheBitsTheUmaskLeaves) {
  const struct {
    mode_t Umask;
    // The expected bits are 0666 with the mask's bits cleared: 027 takes write from the group and
    // everything from others, leaving 0640; 077 leaves 0600.
    fs::perms Bits;
  } cases[] = {{0, fs::perms(0666)}, {027, fs::perms(0640)}, {077, fs::perms(0600)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Umask);
    // The umask acts only when a file is created, so bulletins from the previous case must go
    // first or their old bits could be what is checked.
    for (const std::string& name : EntryNames(Tree.TxtDir)) fs::remove(Tree.TxtDir / name);
    // The child inherits the umask of this process. It is put back straight after the run so that
    // files made later by the tests are not affected.
    const mode_t before = umask(c.Umask);
    const ChildResult result = Run("");
    umask(before);
    ExpectDone(result);
    const std::vector<std::string> made = EntryNames(Tree.TxtDir);
    EXPECT_FALSE(made.empty());
    for (const std::string& name : made) {
      EXPECT_EQ(fs::status(Tree.TxtDir / name).permissions(), c.Bits) << name;
    }
  }
}

TEST_F(RunOrder, PathsAreNeverCutToDosLengths) {
  // The part below the root alone is 131 characters long (60, 60 and 9 with two separators).
  // INBOUND.HIS can appear in the log directory only if the set-up file at the end of this path
  // was found and read.
  const fs::path deep = Tree.Root / std::string(60, 'd') / std::string(60, 'e') / "FrontDoor";
  fs::create_directories(deep);
  WriteMailerSetup(deep, "FD202", "C:\\FD\\LOG\\");
  const ChildResult result = Run("MailerSoftware FD202\n", {{"FD", deep.string()}});
  ExpectDone(result);
  EXPECT_TRUE(fs::exists(LogDir / "INBOUND.HIS"));
}

const std::string CallerImport = "RA_To_Mailer_Import Yes\nLocalBaud 115200\n";

TEST_F(RunOrder, ImportedLocalCallerShowsTheLocalSpeed) {
  // FrontDoor 2.02 keeps one last-call file whatever the node.
  WriteSetup("FD202");
  // The import takes the last record of the file, here Carol. Her speed of 0 marks a local call,
  // so the name carries the LocalBaud value. The history then holds two records: its header and
  // the imported call.
  WriteLastCallBbs(Tree.SysDir, {Caller(1, "Bob Remote", 2400), Caller(5, "Carol Local", 0)});
  const ChildResult result = Run("MailerSoftware FD202\n" + CallerImport, {{"FD", "C:\\FD"}});
  ExpectDone(result);
  EXPECT_EQ(Count(result.Out, "Adding last RA Caller to Caller Log\n"), 1);
  ASSERT_TRUE(fs::exists(LogDir / "LASTCALL.FD"));
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTCALL.FD").Last.Name, "Carol Local [115200]");
  const auto history = ReadHistoryFile(LogDir / "INBOUND.HIS", HistoryLayoutOf("FD202"));
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].SystemName, "Carol Local [115200]");
}

// More qualifying callers than the count of them holds (32,767): the last
// of them is imported all the same.
TEST_F(RunOrder, TheLastOf32768CallersIsImported) {
  WriteSetup("FD202");
  // 32,768 is one more than a signed 16-bit number can hold. Only the last record differs from the
  // rest, so stopping one short would import "Bob Remote [2400]" instead.
  std::vector<BbsCallRecord> callers(32768, Caller(1, "Bob Remote", 2400));
  callers.back() = Caller(1, "Carol Last", 9600);
  WriteLastCallBbs(Tree.SysDir, callers);
  const ChildResult result = Run("MailerSoftware FD202\n" + CallerImport, {{"FD", "C:\\FD"}});
  ExpectDone(result);
  EXPECT_EQ(Count(result.Out, "Adding last RA Caller to Caller Log\n"), 1);
  ASSERT_TRUE(fs::exists(LogDir / "LASTCALL.FD"));
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTCALL.FD").Last.Name, "Carol Last [9600]");
}

TEST_F(RunOrder, ImportToANodeWithoutFilesIsSkipped) {
  WriteSetup("FD220");
  const std::string control = "MailerSoftware FD220\nMailerNodes 2\n" + CallerImport;
  WriteLastCallBbs(Tree.SysDir, {Caller(3, "Third Line", 9600)});
  const ChildResult skipped = Run(control, {{"FD", "C:\\FD"}});
  ExpectDone(skipped);
  EXPECT_EQ(Count(skipped.Out, "Adding last"), 0);
  for (const char* name : {"LASTC3.FD", "INB3.HIS", "LASTC1.FD", "LASTC2.FD"}) {
    EXPECT_FALSE(fs::exists(LogDir / name)) << name;
  }

  WriteLastCallBbs(Tree.SysDir, {Caller(3, "Third Line", 9600), Caller(2, "Second Line", 9600)});
  const ChildResult imported = Run(control, {{"FD", "C:\\FD"}});
  ExpectDone(imported);
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTC2.FD").Last.Name, "Second Line [9600]");
  EXPECT_EQ(ReadHistoryFile(LogDir / "INB2.HIS", HistoryLayoutOf("FD220")).size(), 2u);
  EXPECT_EQ(ReadHistoryFile(LogDir / "INB1.HIS", HistoryLayoutOf("FD220")).size(), 1u);

  // InterMail names its files by node number.
  WriteSetup("IM");
  WriteLastCallBbs(Tree.SysDir, {Caller(3, "Third Line", 9600)});
  ExpectDone(Run("MailerSoftware IM\nMailerNodes 3\n" + CallerImport, {{"IM", "C:\\FD"}}));
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTCALL.003").Last.Name, "Third Line [9600]");
  EXPECT_EQ(ReadHistoryFile(LogDir / "INBOUND.003", HistoryLayoutOf("IM")).size(), 2u);
}

// Follows which line a fax is imported to, judged by which last-call file appears. A fax carries
// no node number, so the line comes from MailerNodes and TASK.
TEST_F(RunOrder, FaxImportNode) {
  WriteFileBytes(FaxDir / "FAXIN.LOG", FaxLine("FAX STATION", Today));
  WriteSetup("FD220");
  const std::string control = "MailerSoftware FD220\nMailerNodes 2\nFax_To_Mailer_Import Yes\n";
  const std::map<std::string, std::string> env = {{"FD", "C:\\FD"}, {"BGFAX", "C:\\BGFAX"}};

  // Several lines and no TASK: node 0, which has no files.
  ExpectDone(Run(control, env));
  EXPECT_FALSE(fs::exists(LogDir / "LASTC1.FD"));
  EXPECT_FALSE(fs::exists(LogDir / "LASTC2.FD"));

  // A copy, so that TASK does not reach runs that use env.
  auto task = env;
  task["TASK"] = "2";
  const ChildResult withTask = Run(control, task);
  ExpectDone(withTask);
  EXPECT_EQ(Count(withTask.Out, "Adding last FAX Call to Caller Log\n"), 1);
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTC2.FD").Last.Name, "FAX STATION [FAX]");

  // One line: always node 1, whatever TASK says.
  task["TASK"] = "7";
  ExpectDone(Run("MailerSoftware FD220\nMailerNodes 1\nFax_To_Mailer_Import Yes\n", task));
  EXPECT_EQ(ReadLastCallFile(LogDir / "LASTC1.FD").Last.Name, "FAX STATION [FAX]");

  // Without BGFAX there is no fax to import.
  fs::remove(LogDir / "LASTC1.FD");
  // The fax log is still in place and the file made by the run before has been removed, so its
  // absence afterwards is due to the missing BGFAX variable alone.
  ExpectDone(Run("MailerSoftware FD220\nMailerNodes 1\nFax_To_Mailer_Import Yes\n",
                 {{"FD", "C:\\FD"}}));
  EXPECT_FALSE(fs::exists(LogDir / "LASTC1.FD"));
}

}  // namespace
