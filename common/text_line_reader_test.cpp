/*
 * Checks that a file and a text in memory yield the same lines, and that the file is closed once
 * its text ends or a read fails. One table of texts goes through both kinds of reader, each
 * drained by the same loop. Strings of about one block put line ends and a Ctrl-Z at the boundary
 * between blocks, where the reader must carry its state over. Separate tests call NextTextLine
 * directly to see when the handle closes and what a reader without a text gives.
 */
#include "common/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/raised_by.h"
#include "tests/support/temp_tree.h"

namespace {

// Drains the reader. The line starts out non-empty so that, even for a text without lines, the
// check after the loop passes only if the failing call cleared it.
std::vector<std::string> AllLines(TextLineReader& reader) {
  std::vector<std::string> lines;
  std::string line = "not emptied";
  while (NextTextLine(reader, line)) lines.push_back(line);
  EXPECT_EQ(line, "");
  // Once ended, it stays ended.
  EXPECT_FALSE(NextTextLine(reader, line));
  return lines;
}

class TextLineReaderTest : public ::testing::Test {
 protected:
  // The lines of `text` read back from a file holding it.
  std::vector<std::string> FileLines(const std::string& text, std::size_t lineMax) {
    WriteFileBytes(Temp.Root / "TEXT.TXT", text);
    FileHandle file = OpenFile((Temp.Root / "TEXT.TXT").string(), ShareMode::ReadDenyNone);
    // Not an ASSERT, since those macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(file.IsOpen());
    TextLineReader reader = TextLinesOfFile(std::move(file), lineMax);
    std::vector<std::string> lines = AllLines(reader);
    EXPECT_FALSE(reader.File.IsOpen()) << "closed at the end of the text";
    return lines;
  }

  TempTree Temp{"text_line_reader_test"};
};

const std::string Block(TextBlockBytes, 'b');
// One more byte fills a block: with CR LF added, the CR is byte 8192, the last of the first block,
// and the LF opens the second, so only AfterCr ties the two together.
const std::string BlockLessOne(TextBlockBytes - 1, 'b');

TEST_F(TextLineReaderTest, LinesOfAFileAndOfTextInMemoryFollowTheSameRules) {
  struct Case {
    std::string Name;
    std::string Text;
    std::size_t LineMax;
    std::vector<std::string> Lines;
  };
  // Some literals are split after \x1a because a hex escape takes in every hex digit behind it,
  // and the c, d or e of the text would become part of it.
  const std::vector<Case> cases = {
      {"CR", "a\rb\r", 10, {"a", "b"}},
      {"LF", "a\nb\n", 10, {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", 10, {"a", "b"}},
      {"LF CR is two line ends", "a\n\rb", 10, {"a", "", "b"}},
      {"CR CR LF is two line ends", "a\r\r\nb", 10, {"a", "", "b"}},
      {"CR LF split across the block boundary", BlockLessOne + "\r\nc\r\n", TextBlockBytes,
       {BlockLessOne, "c"}},
      {"CR at the end of a block, a line after it", BlockLessOne + "\rc", TextBlockBytes,
       {BlockLessOne, "c"}},
      {"CR at the end of a block, an empty line after it", BlockLessOne + "\r\r\n", TextBlockBytes,
       {BlockLessOne, ""}},
      {"CR ending a text of one whole block", BlockLessOne + "\r", TextBlockBytes,
       {BlockLessOne}},
      {"a line across the block boundary", Block + "cd\nx", 2 * TextBlockBytes,
       {Block + "cd", "x"}},
      {"Ctrl-Z mid-line", "ab\r\ncd\x1a" "ef\r\ngh\r\n", 10, {"ab", "cd"}},
      {"Ctrl-Z at a line start", "ab\r\n\x1a" "cd\r\n", 10, {"ab"}},
      {"Ctrl-Z right after a CR", "ab\r\x1a\n", 10, {"ab"}},
      {"Ctrl-Z alone", "\x1a", 10, {}},
      {"Ctrl-Z in the skipped rest of a line", "abcdefgh\x1a\r\nij", 3, {"abc"}},
      {"Ctrl-Z in a later block", Block + "\x1a" "cd", 5, {"bbbbb"}},
      {"over-long line cut", "abcdefgh\r\nij\r\n", 5, {"abcde", "ij"}},
      {"line of exactly the longest length", "abcde\r\n", 5, {"abcde"}},
      {"over-long line of several blocks", std::string(3 * TextBlockBytes + 5, 'x') + "\ny", 100,
       {std::string(100, 'x'), "y"}},
      {"empty lines", "\r\n\r\n\n\r\r\nz", 10, {"", "", "", "", "", "z"}},
      {"final line without end", "a\r\nlast", 10, {"a", "last"}},
      {"only a line end", "\r\n", 10, {""}},
      {"empty", "", 10, {}},
      {"NUL and other bytes are text", std::string("a\0b\tc\x1b", 6) + "\n", 10,
       {std::string("a\0b\tc\x1b", 6)}},
  };
  for (const Case& c : cases) {
    TextLineReader inMemory = TextLinesOfText(c.Text, c.LineMax);
    EXPECT_EQ(AllLines(inMemory), c.Lines) << c.Name << " (in memory)";
    EXPECT_EQ(FileLines(c.Text, c.LineMax), c.Lines) << c.Name << " (file)";
  }
}

TEST_F(TextLineReaderTest, TheFileIsClosedAtACtrlZAndNothingAfterItIsRead) {
  WriteFileBytes(Temp.Root / "TEXT.TXT", "one\r\ntwo\x1athree\r\n");
  TextLineReader reader =
      TextLinesOfFile(OpenFile((Temp.Root / "TEXT.TXT").string(), ShareMode::ReadDenyNone), 80);
  std::string line;
  ASSERT_TRUE(NextTextLine(reader, line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(reader.File.IsOpen());
  ASSERT_TRUE(NextTextLine(reader, line));
  // The call that meets the Ctrl-Z closes the file before it returns, yet still gives true because
  // "two" stood in front of it.
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(reader.File.IsOpen());
  EXPECT_FALSE(NextTextLine(reader, line));
}

TEST_F(TextLineReaderTest, AFailedReadRaisesAndClosesTheFile) {
  WriteFileBytes(Temp.Root / "TEXT.TXT", "one\r\n");
  // Open for writing only: the host refuses the read (an invalid handle for
  // reading, error 6).
  FileHandle file = OpenFile((Temp.Root / "TEXT.TXT").string(), ShareMode::WriteDenyNone);
  ASSERT_TRUE(file.IsOpen());
  TextLineReader reader = TextLinesOfFile(std::move(file), 80);
  std::string line;
  EXPECT_EQ(RaisedBy([&] { NextTextLine(reader, line); }), 6);
  EXPECT_FALSE(reader.File.IsOpen());
  // ReadBlock sets Ended before passing the failure on, so a further call gives false instead of
  // raising again.
  EXPECT_FALSE(NextTextLine(reader, line));
}

TEST(TextLineReader, AReaderOfNothingHasNoLine) {
  // Ended is true by default, so NextTextLine returns before it looks at the block or the file.
  TextLineReader reader;
  std::string line = "x";
  EXPECT_FALSE(NextTextLine(reader, line));
  EXPECT_EQ(line, "");
}

}  // namespace
