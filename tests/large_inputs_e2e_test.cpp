// Text inputs far larger than the memory the built generator may use: it
// runs under an address-space limit of 64 MB, set by the shell (`ulimit -v`,
// setrlimit RLIMIT_AS) just before the generator is started, and reads BGFAX
// logs of 50 MB and control files of 100 MB to their ends one line at a
// time. Each run ends normally and writes exactly the bulletins, and prints
// exactly the lines, of a run on small files with the same meaningful lines:
// long stretches of lines that mean nothing to it, and single lines of many
// megabytes cut to the part that is read, change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/host/clock.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

#if !defined(__SANITIZE_ADDRESS__)
constexpr int AddressSpaceKilobytes = 64 * 1024;
constexpr std::uintmax_t Megabyte = std::uintmax_t{1} << 20;
constexpr std::uintmax_t LogBytes = 50 * Megabyte;
constexpr std::uintmax_t ControlBytes = 100 * Megabyte;

// Appends whole copies of pattern to the file until it has grown by at least
// `bytes`, written in blocks of about 1 MB.
void AppendRepeated(const fs::path& path, const std::string& pattern, std::uintmax_t bytes) {
  std::string block;
  while (block.size() < Megabyte) block += pattern;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  for (std::uintmax_t written = 0; written < bytes; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

void AppendBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One part of an input file: its bytes, or a stretch of `Repeated` copies of
// the pattern reaching at least that many bytes.
struct Piece {
  std::string Bytes;
  std::uintmax_t Repeated = 0;
};

// Writes the file from its pieces; the small form leaves out the stretches.
void WritePieces(const fs::path& path, const std::vector<Piece>& pieces, bool large) {
  WriteFileBytes(path, "");
  for (const Piece& piece : pieces) {
    if (piece.Repeated == 0) {
      AppendBytes(path, piece.Bytes);
    } else if (large) {
      AppendRepeated(path, piece.Bytes, piece.Repeated);
    }
  }
}

// A system with today's callers and both BGFAX logs; VESPERA.CTL as given.
struct InputTree {
  BbsTree Tree;
  fs::path FaxDir;

  explicit InputTree(const std::string& name) : Tree(MakeBbsTree(name)) {
    FaxDir = Tree.DriveC / "BGFAX";
    fs::create_directories(FaxDir);
    WriteLastCallBbs(Tree.SysDir, {BbsCall(1, "Early Caller", 14400, 3, "00:00", "00:01", "Here"),
                                   BbsCall(2, "Later Caller", 28800, 9, "00:02", "00:05", "There")});
  }
  ~InputTree() { RemoveBbsTree(Tree); }
  InputTree(const InputTree&) = delete;
  InputTree& operator=(const InputTree&) = delete;
};

// Every file of the text-files directory by name.
std::map<std::string, std::string> Bulletins(const InputTree& tree) {
  std::map<std::string, std::string> files;
  for (const std::string& name : EntryNames(tree.Tree.TxtDir)) {
    files[name] = ReadFileBytes(tree.Tree.TxtDir / name);
  }
  return files;
}

// Exit code of the shell when it cannot set the limit.
constexpr int NoLimit = 97;

// The generator under the address-space limit, with BGFAX set.
ChildResult RunLimited(const InputTree& tree) {
  ChildRun run = BbsRun(tree.Tree);
  run.Env["BGFAX"] = "C:\\BGFAX";
  run.Args = {"-c",
              "ulimit -v " + std::to_string(AddressSpaceKilobytes) + " || exit " +
                  std::to_string(NoLimit) + "; exec \"$0\"",
              VESPERA_BIN};
  return RunChild("/bin/sh", run);
}

void ExpectDone(const ChildResult& result) {
  ASSERT_NE(result.ExitCode, NoLimit) << "the shell could not set the address-space limit";
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
}

// How many copies of pattern AppendRepeated writes for `bytes`.
std::uintmax_t CopiesWritten(const std::string& pattern, std::uintmax_t bytes) {
  const std::uintmax_t perBlock = (Megabyte + pattern.size() - 1) / pattern.size();
  const std::uintmax_t block = perBlock * pattern.size();
  return perBlock * ((bytes + block - 1) / block);
}

// ExpectDone for a run whose control file holds `mistakes` lines that are
// no setting: the first ten are warned of on standard error, then the count
// of the others, whatever the size of the file.
void ExpectDoneWithControlWarnings(const ChildResult& result, std::uintmax_t mistakes) {
  if (mistakes == 0) {
    ExpectDone(result);
    return;
  }
  ASSERT_NE(result.ExitCode, NoLimit) << "the shell could not set the address-space limit";
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  std::vector<std::string> lines;
  std::istringstream err(result.Err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::min<std::uintmax_t>(mistakes, 10) + (mistakes > 10 ? 1 : 0))
      << result.Err.substr(0, 2000);
  for (std::size_t i = 0; i < lines.size() && i < 10; ++i) {
    EXPECT_TRUE(lines[i].starts_with("Warning : VESPERA.CTL line ")) << lines[i];
  }
  if (mistakes > 10) {
    EXPECT_EQ(lines.back(), "Warning : VESPERA.CTL: " + std::to_string(mistakes - 10) +
                                " more such lines; see vespera --check");
  }
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// A day of this month that is not today.
DateTime OtherDay() {
  DateTime day = CurrentDateTime();
  day.Day = static_cast<std::uint16_t>(day.Day % 28 + 1);
  return day;
}

// A log line without its line end.
std::string Unended(const std::string& line) { return line.substr(0, line.size() - 2); }
#endif

TEST(LargeInputs, FaxLogsOfFiftyMegabytesInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of 64 MB "
                  "can hold it";
#else
  // Lines of no fax of today: faxes of another day, messages, empty lines,
  // each line end in each of its forms.
  std::string noise = FaxLine("EARLIER STATION", OtherDay());
  for (int i = 0; i < 8; ++i) noise += "BGFAX: session aborted, the remote station hung up\r\n";
  noise += "Busy\n\r\nNO ANSWER\r";
  const struct {
    const char* Name;
    std::vector<Piece> In;
    std::vector<Piece> Out;
  } cases[] = {
      {"many lines",
       {{FaxLine("FIRST RECEIVED")}, {noise, LogBytes}, {FaxLine("LAST RECEIVED")}},
       {{FaxLine("FIRST SENT")}, {noise, LogBytes}, {FaxLine("LAST SENT")}}},
      // The line is cut to its first 100 characters, which hold the whole
      // entry; the lines after it still count.
      {"one enormous line",
       {{FaxLine("FIRST RECEIVED")},
        {Unended(FaxLine("ENORMOUS RECEIVED"))},
        {"  the rest of the line  ", LogBytes},
        {"\r\n" + FaxLine("LAST RECEIVED")}},
       {{FaxLine("FIRST SENT")},
        {Unended(FaxLine("ENORMOUS SENT"))},
        {"\t0123456789", LogBytes},
        {"\n" + FaxLine("LAST SENT")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const InputTree small(TestName() + "_small");
    WritePieces(small.FaxDir / "FAXIN.LOG", c.In, false);
    WritePieces(small.FaxDir / "FAXOUT.LOG", c.Out, false);
    const ChildResult reference = RunLimited(small);
    ExpectDone(reference);
    const std::map<std::string, std::string> expected = Bulletins(small);
    for (const char* name : {"FAXIN.ASC", "FAXIN.ANS", "FAXIN.AVT"}) {
      EXPECT_EQ(Count(expected.at(name), "FIRST RECEIVED"), 1) << name;
      EXPECT_EQ(Count(expected.at(name), "LAST RECEIVED"), 1) << name;
    }
    for (const char* name : {"FAXOUT.ASC", "FAXOUT.ANS", "FAXOUT.AVT"}) {
      EXPECT_EQ(Count(expected.at(name), "FIRST SENT"), 1) << name;
      EXPECT_EQ(Count(expected.at(name), "LAST SENT"), 1) << name;
    }

    const InputTree large(TestName() + "_large");
    WritePieces(large.FaxDir / "FAXIN.LOG", c.In, true);
    WritePieces(large.FaxDir / "FAXOUT.LOG", c.Out, true);
    ASSERT_GE(fs::file_size(large.FaxDir / "FAXIN.LOG"), LogBytes);
    ASSERT_GE(fs::file_size(large.FaxDir / "FAXOUT.LOG"), LogBytes);
    const ChildResult result = RunLimited(large);
    ExpectDone(result);
    EXPECT_EQ(result.Out, reference.Out);
    EXPECT_TRUE(Bulletins(large) == expected) << "the bulletins differ from those of the small logs";
  }
#endif
}

TEST(LargeInputs, ControlFilesOfAHundredMegabytesInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of 64 MB "
                  "can hold it";
#else
  // Lines that set nothing: comments, blank lines, lines of one word, keys
  // no setting has, each line end in each of its forms.
  std::string noise;
  for (int i = 0; i < 40; ++i) noise += "; a comment line, of which a hand-edited file has many\r\n";
  noise += ";\r\n   \t \r\nLonely\nNo.Such.Key Yellow\r\r\n";
  // Each copy of the noise holds two lines that are no setting.
  const std::uintmax_t noiseMistakes = 2 * 2 * CopiesWritten(noise, ControlBytes / 2);
  const struct {
    const char* Name;
    std::vector<Piece> Control;
    std::uintmax_t Mistakes;  // lines that are no setting in the large file
  } cases[] = {
      {"many lines",
       {{"Main.Title LightRed\r\n"},
        {noise, ControlBytes / 2},
        {"EnterPrompt No\r\n"},
        {noise, ControlBytes / 2},
        {"ASC_FaxIn TODAYFAX.ASC\r\n"}},
       noiseMistakes},
      // Only the first 255 characters of the line are read: the key and the
      // value, then blanks.
      {"one huge line",
       {{"Main.Title LightRed\r\n"},
        {"EnterPrompt No"},
        {" \t", ControlBytes},
        {"\r\nASC_FaxIn TODAYFAX.ASC\r\n"}},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const InputTree small(TestName() + "_small");
    WriteFileBytes(small.FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM"));
    WritePieces(small.Tree.Home / "VESPERA.CTL", c.Control, false);
    const ChildResult reference = RunLimited(small);
    ExpectDone(reference);
    const std::map<std::string, std::string> expected = Bulletins(small);
    // The lines after the stretch took effect: the ASCII fax bulletin under
    // its new name, without the Enter prompt.
    ASSERT_EQ(expected.count("TODAYFAX.ASC"), 1u);
    EXPECT_EQ(expected.count("FAXIN.ASC"), 0u);
    EXPECT_EQ(Count(expected.at("TODAYFAX.ASC"), "RECEIVED FROM"), 1);
    for (const auto& [name, bytes] : expected) {
      EXPECT_EQ(bytes.find("[ENTER]"), std::string::npos) << name;
    }

    const InputTree large(TestName() + "_large");
    WriteFileBytes(large.FaxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM"));
    WritePieces(large.Tree.Home / "VESPERA.CTL", c.Control, true);
    ASSERT_GE(fs::file_size(large.Tree.Home / "VESPERA.CTL"), ControlBytes);
    const ChildResult result = RunLimited(large);
    ExpectDoneWithControlWarnings(result, c.Mistakes);
    EXPECT_EQ(result.Out, reference.Out);
    EXPECT_TRUE(Bulletins(large) == expected)
        << "the bulletins differ from those of the small control file";
  }
#endif
}

// The check tells every line that is no setting as it reads it: a control
// file of a quarter of a million such lines, each of the longest a line can
// be (more than the limit could hold if they were kept), is checked in
// bounded memory, each of its lines told once, the setting after them
// still applied.
TEST(LargeInputs, CheckOfAQuarterMillionLongLinesThatAreNoSettingInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of 64 MB "
                  "can hold it";
#else
  const InputTree tree(TestName());
  const std::string line = "X " + std::string(253, 'a');
  const fs::path control = tree.Tree.Home / "VESPERA.CTL";
  WriteFileBytes(control, "");
  AppendRepeated(control, line + "\r\n", 250000 * (line.size() + 2));
  const std::uintmax_t lines = fs::file_size(control) / (line.size() + 2);
  ASSERT_GE(lines, 250000u);
  AppendBytes(control, "ASC_FaxIn TODAYFAX.ASC\r\n");
  // The report goes to a file and is counted there: it is larger than the
  // limit allows any process to hold.
  const fs::path report = tree.Tree.Root / "report";
  ChildRun run = BbsRun(tree.Tree);
  run.Env["BGFAX"] = "C:\\BGFAX";
  run.Args = {"-c",
              "ulimit -v " + std::to_string(AddressSpaceKilobytes) + " || exit " +
                  std::to_string(NoLimit) + "; \"$0\" --check >\"$1\"; code=$?; " +
                  "grep -c '^Line [0-9]* *: X a* (unknown setting, ignored)$' \"$1\" || exit 98; " +
                  "grep -F 'TODAYFAX.ASC' \"$1\"; tail -n 1 \"$1\"; exit $code",
              VESPERA_BIN, report.string()};
  const ChildResult result = RunChild("/bin/sh", run);
  ASSERT_NE(result.ExitCode, NoLimit) << "the shell could not set the address-space limit";
  EXPECT_EQ(result.ExitCode, 0) << result.Out << result.Err;
  EXPECT_EQ(result.Err, "");
  const std::string c = tree.Tree.DriveC.string();
  EXPECT_EQ(result.Out, std::to_string(lines) + "\n" +
                            "Writes       : C:\\RA\\TXT\\TODAYFAX.ASC -> " + c +
                            "/RA/TXT/TODAYFAX.ASC (missing, a run creates it)\n" +
                            "Result       : a run would end with \"All Done\"\n");
#endif
}

}  // namespace
