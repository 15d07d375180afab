/*
 * Runs the viewer in-process on small files written to a temporary directory and checks what it
 * sends to the output and error streams. File creates an input, Run empties the captured streams
 * and calls RunViewer, and Line builds the expected text of a row in one colour. A simulated
 * keyboard copies the output at each wait, so a test can check what was visible before Enter as
 * well as the final result.
 */
#include "viewer/view_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_tree.h"
#include "viewer/virtual_page.h"

namespace {

namespace fs = std::filesystem;

const std::string Esc = "\x1b";

// With "93;40" and "A" this gives the escape byte, [0;93;40mA, the escape byte again, [0m and a
// newline, so a row that changes colour can use it only for its last run.
std::string Line(const std::string& sgr, const std::string& text) {
  return Esc + "[0;" + sgr + "m" + text + Esc + "[0m\n";
}

class ViewerRun : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path path = Dir / name;
    WriteFileBytes(path, bytes);
    return path.string();
  }

  // With a keyboard, every wait notes what the output held by then.
  int Run(std::vector<std::string> arguments, bool keyboard = false) {
    // Emptied on each call, so a test that runs the viewer twice compares only the latest run.
    Out.str("");
    Err.str("");
    OutputAtWaits.clear();
    std::function<void()> waitForEnter;
    // Without a keyboard the function stays empty, which RunViewer tests to decide whether a
    // Ctrl-A waits at all.
    if (keyboard) waitForEnter = [this] { OutputAtWaits.push_back(Out.str()); };
    return RunViewer(arguments, Out, Err, waitForEnter);
  }

  TempTree Temp{"vesview_run"};
  // Reads Temp, so it must stay declared after it: members are initialised in the order of
  // declaration.
  fs::path Dir = Temp.Root;
  std::ostringstream Out;
  std::ostringstream Err;
  std::vector<std::string> OutputAtWaits;
};

TEST_F(ViewerRun, ShowsEveryFileInItsFlavour) {
  const std::string ans = File("today.ans", "\x1b[1;33mA\x1b[0;34mB\r\n");
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // A, the B and the start of "after" would become part of the escapes. The text behind \x1a must
  // not show up in the output.
  const std::string avt = File("TODAY.AVT", "\x16\x01\x0e" "A\x16\x01\x01" "B\r\n\x1a" "after");
  const std::string asc = File("today.Asc", "\x1b[1;33mA\r\n");
  EXPECT_EQ(Run({ans, avt, asc}), ViewerExitSuccess);
  EXPECT_EQ(Err.str(), "");
  // The asc file's escape byte is expected as a left arrow glyph, with the rest of the sequence as
  // plain text in the default colour.
  EXPECT_EQ(Out.str(), Esc + "[0;93;40mA" + Line("34;40", "B") + Esc + "[0;93;40mA" +
                           Line("34;40", "B") + Line("37;40", "\u2190[1;33mA"));
  // --as says how every file is drawn, whatever its name.
  const std::string plain = File("notes.txt", "\x1b[1;33mA\r\n");
  // The asc file, shown as plain text above, now gives a yellow A, because --as overrides a known
  // file name too.
  EXPECT_EQ(Run({"--as", "ans", plain, asc}), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("93;40", "A") + Line("93;40", "A"));
}

TEST_F(ViewerRun, UsageErrorsAndUnreadableFilesShowNothing) {
  const std::string good = File("good.ans", "text\r\n");
  const std::string noFlavour = File("good.txt", "text\r\n");
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  // A good file comes first in some cases to prove that nothing is shown until all names and files
  // have been checked. Two missing files must give two messages, so the check may not stop at the
  // first. The directory is passed with --as to get it past the flavour check, whatever its name.
  const std::vector<Case> cases = {
      {{}, "vesview: no file to show\nusage: vesview"},
      {{"--colour", good}, "vesview: unknown switch \"--colour\"\nusage: vesview"},
      {{"--as", "rip", good}, "vesview: unknown flavour \"rip\""},
      {{good, noFlavour}, "vesview: cannot tell the flavour of " + noFlavour},
      {{good, (Dir / "missing.ans").string()}, "vesview: cannot read " + (Dir / "missing.ans").string() + ": no such file\n"},
      {{(Dir / "missing.ans").string(), (Dir / "lost.avt").string()},
       "vesview: cannot read " + (Dir / "missing.ans").string() + ": no such file\nvesview: cannot read " +
           (Dir / "lost.avt").string() + ": no such file\n"},
      {{"--as", "asc", Dir.string()}, "vesview: cannot read " + Dir.string() + ": a directory\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.Arguments), ViewerExitFailure) << c.Message;
    EXPECT_EQ(Out.str(), "") << c.Message;
    // A search backwards from position 0 can match only at the start, so this tests a prefix and
    // the usage text after a message need not be spelled out.
    EXPECT_EQ(Err.str().rfind(c.Message, 0), 0u) << Err.str();
  }
}

TEST_F(ViewerRun, HelpGoesToTheOutput) {
  EXPECT_EQ(Run({"--help"}), ViewerExitSuccess);
  EXPECT_EQ(Out.str().rfind("usage: vesview", 0), 0u);
  EXPECT_EQ(Err.str(), "");
}

TEST_F(ViewerRun, VersionGoesToTheOutput) {
  EXPECT_EQ(Run({"--version"}), ViewerExitSuccess);
  // Holds the version number itself, so it has to change together with what VersionLine returns.
  EXPECT_EQ(Out.str(), "vesview v0.29\n");
  EXPECT_EQ(Err.str(), "");
}

TEST_F(ViewerRun, FindsAFileWrittenInAnotherLetterCase) {
  File("VESPERA.ANS", "found\r\n");
  EXPECT_EQ(Run({(Dir / "vespera.ans").string()}), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "found"));
}

TEST_F(ViewerRun, WaitsForEnterAtEveryCtrlAWithTheRowsShownFirst) {
  const std::string file = File("pages.ans", "one\r\n\x01" "two\r\n\x01\x1b[2Jthree\r\n");
  EXPECT_EQ(Run({file}, true), ViewerExitSuccess);
  const std::string one = Line("37;40", "one");
  const std::string two = Line("37;40", "two");
  const std::string three = Line("37;40", "three");
  // The second wait adds only row two, as row one was shown before and has not changed. The clear
  // that follows adds nothing for the same reason.
  EXPECT_EQ(OutputAtWaits, (std::vector<std::string>{one, one + two}));
  EXPECT_EQ(Out.str(), one + two + three);
}

TEST_F(ViewerRun, GoesOnAtCtrlAWithoutAKeyboard) {
  const std::string file = File("pages.ans", "one\r\n\x01two\r\n\x01");
  EXPECT_EQ(Run({file}, false), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "one") + Line("37;40", "two"));
  EXPECT_EQ(Run({file}, true), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "one") + Line("37;40", "two"));
  EXPECT_EQ(OutputAtWaits.size(), 2u);
  // Without waits a row is shown once, when it is done.
  const std::string many = File("many.ans", "a\x01" "b\x01" "c\x01" "d\x01" "e\r\n");
  EXPECT_EQ(Run({many}, false), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "abcde"));
  // With waits it is shown at every wait it has grown by.
  EXPECT_EQ(Run({many}, true), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "a") + Line("37;40", "ab") + Line("37;40", "abc") +
                           Line("37;40", "abcd") + Line("37;40", "abcde"));
  EXPECT_EQ(OutputAtWaits.size(), 4u);
}

TEST_F(ViewerRun, EveryScreenOfAFileIsShown) {
  const std::string ans = File("pages.ans", "\x1b[2Jfirst\r\n\x01\x1b[2Jsecond\r\n\fthird\r\n");
  const std::string avt = File("pages.avt", "\x16\x01\x07\ffirst\r\n\x01\fsecond\r\n");
  EXPECT_EQ(Run({ans}), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), Line("37;40", "first") + Line("37;40", "second") + Line("37;40", "third"));
  EXPECT_EQ(Run({avt}), ViewerExitSuccess);
  // The attribute set before the first form feed is 7, yet the rows are expected in 36, cyan: in
  // this flavour the form feed also changes the drawing colour.
  EXPECT_EQ(Out.str(), Line("36;40", "first") + Line("36;40", "second"));
  EXPECT_EQ(Run({"--html", ans}), ViewerExitSuccess);
  // All three screens share one pre element, as a clear starts no new one; f7 b0 is attribute 7,
  // foreground 7 on background 0.
  EXPECT_NE(Out.str().find("<pre class=\"screen\">\n<span class=\"f7 b0\">first</span>\n"
                           "<span class=\"f7 b0\">second</span>\n<span class=\"f7 b0\">third</span>\n</pre>\n"),
            std::string::npos);
}

// A file longer than the screen: the rows that scroll off its top are
// written once, in order, as they go; a position addresses the screen where
// it stands (its top row is row 7 of the page after 30 lines), a row above
// 25 its last row. A row shown at a wait is not written again when it
// scrolls off unchanged.
TEST_F(ViewerRun, RowsAreWrittenAsTheyScrollOffTheScreen) {
  std::string bytes;
  for (int row = 1; row <= 30; ++row) {
    bytes += "row" + std::to_string(row) + "\r\n";
    if (row == 28) bytes += "\x01";
  }
  bytes += "\x1b[HTOP\x1b[99;1Hlast";
  const std::string file = File("long.ans", bytes);
  auto rows = [](int first, int last) {
    std::string lines;
    for (int row = first; row <= last; ++row) lines += Line("37;40", "row" + std::to_string(row));
    return lines;
  };
  // The cursor goes home to page row 7, so TOP overwrites "row" and leaves the 7. Row 99 is held
  // to screen row 25, which is page row 7 + 25 - 1 = 31, just below row30.
  const std::string end = Line("37;40", "TOP7") + rows(8, 30) + Line("37;40", "last");
  EXPECT_EQ(Run({file}, false), ViewerExitSuccess);
  EXPECT_EQ(Out.str(), rows(1, 6) + end);
  EXPECT_EQ(Run({file}, true), ViewerExitSuccess);
  EXPECT_EQ(OutputAtWaits, (std::vector<std::string>{rows(1, 28)}));
  // Rows 5 and 6 scroll off after the wait without being written again, but the change to row 7
  // brings back all rows from there to the end.
  EXPECT_EQ(Out.str(), rows(1, 28) + end);

  // Line feeds far below the last row drawn: every row passed over is
  // written, blank in the colour of the clear.
  const std::string blank = Line("37;44", std::string(PageColumns, ' '));
  // The cursor ends on row 100001 with the screen's top at 99977. Drawing x then finishes rows 2
  // to 99976 as one run of 99975, and 24 more blank rows on the screen make up the 99999 expected.
  const std::string far = File("far.ans", "\x1b[44m\x1b[2Jtop\r" + std::string(100000, '\n') + "x");
  EXPECT_EQ(Run({far}, false), ViewerExitSuccess);
  // Padded to the full width because spaces on a blue background are visible.
  std::string expected = Line("37;44", "top" + std::string(PageColumns - 3, ' '));
  for (int row = 2; row <= 100000; ++row) expected += blank;
  expected += Line("37;44", "x" + std::string(PageColumns - 1, ' '));
  // Compared by hand so that a failure prints two sizes and not two texts of about 9.5 million
  // bytes.
  EXPECT_TRUE(Out.str() == expected) << Out.str().size() << " bytes instead of " << expected.size();
}

TEST_F(ViewerRun, OneWebPageForAllFiles) {
  const std::string ans = File("callers.ans", "\x1b[1;33mTitle\r\n\x01more\r\n");
  const std::string avt = File("mail.avt", "\x16\x01\x0c<red>\r\n");
  // A keyboard is given on purpose: the Ctrl-A in the first file must still not wait, since the
  // output is a web page.
  EXPECT_EQ(Run({"--html", ans, avt}, true), ViewerExitSuccess);
  EXPECT_EQ(Err.str(), "");
  EXPECT_EQ(OutputAtWaits.size(), 0u);  // a web page never waits
  const std::string page = Out.str();
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<title>" + ans + ", " + avt + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<pre class=\"screen\">\n<span class=\"f14 b0\">Title</span>\n"
                      "<span class=\"f14 b0\">more</span>\n</pre>\n"
                      "<pre class=\"screen\">\n<span class=\"f12 b0\">&lt;red&gt;</span>\n</pre>\n"
                      "</body>\n</html>\n"),
            std::string::npos)
      << page;
}

TEST_F(ViewerRun, AnOutputThatFailsIsNoSuccess) {
  const std::string file = File("a.asc", "text\r\n");
  std::ostringstream out;
  // Set before the run, so the drawing loop never starts and the failure is found by the flush at
  // the end of RunViewer.
  out.setstate(std::ios::badbit);
  std::ostringstream errors;
  EXPECT_EQ(RunViewer({file}, out, errors, {}), ViewerExitFailure);
  EXPECT_EQ(errors.str(), "vesview: cannot write the output\n");
}

}  // namespace
