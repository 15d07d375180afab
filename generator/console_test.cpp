/*
 * Checks the plain console by catching its output and error text in two string streams and
 * comparing them byte for byte. Pieces of a line join until a line end, leave as UTF-8 with
 * control bytes shown as glyphs, and go to whichever stream is selected. Warnings go to the error
 * stream without disturbing the line in progress, and FinishConsole comes last, to end a line
 * still open.
 */
#include "generator/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct PlainStreams {
  std::ostringstream Out;
  std::ostringstream Err;
  // Out and Err have to stand before Con, whose initialiser uses them and which writes to them
  // from then on.
  Console Con = PlainConsole(Out, Err);
};

TEST(PlainConsole, PiecesOfOneLineLeaveAsOneUtf8Line) {
  PlainStreams s;
  WriteLabelled(s.Con, "Sysop Name  : ", "J\x94rg M\x81ller");  // code page 437 ö, ü
  WriteColoured(s.Con, 7, "Processing ");
  WriteColoured(s.Con, 7, "FrontDoor ");
  WriteColouredLine(s.Con, 7, "History");
  WriteColouredLine(s.Con, 7, "");
  EXPECT_EQ(s.Out.str(),
            "Sysop Name  : J\xC3\xB6rg M\xC3\xBCller\n"
            "Processing FrontDoor History\n"
            "\n");
  EXPECT_EQ(s.Err.str(), "");
}

TEST(PlainConsole, NoControlByteReachesTheOutput) {
  PlainStreams s;
  // ESC [ 2 J, a bell, a form feed and a NUL inside a console text.
  WriteColouredLine(s.Con, 7, std::string("A\x1B[2J\x07\x0C", 7) + std::string(1, '\0') + "B");
  WriteHighlightedLine(s.Con, std::string("x\x1By", 3));
  const std::string out = s.Out.str();
  for (char ch : out) {
    // char may be signed, and then the UTF-8 bytes above 127 would be negative and fail the test
    // for 32 and up.
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(byte >= 32 || byte == '\n') << "control byte " << int(byte);
  }
  // ESC shows as its glyph, the left arrow U+2190.
  EXPECT_NE(out.find("A\xE2\x86\x90[2J"), std::string::npos);
  // The arrow takes three bytes, so with x, y and the newline the tail is six.
  EXPECT_EQ(out.substr(out.size() - 6), "x\xE2\x86\x90y\n");
}

TEST(PlainConsole, ColouredTextIsCutTo80HighlightedTextTo255) {
  PlainStreams s;
  const std::string longText(300, 'a');
  WriteColouredLine(s.Con, 7, longText);
  WriteHighlightedLine(s.Con, longText);
  EXPECT_EQ(s.Out.str(), std::string(80, 'a') + "\n" + std::string(255, 'a') + "\n");
}

TEST(PlainConsole, AWholeTextGoesInPiecesAndIsNotCut) {
  const struct {
    std::size_t Length;
  } cases[] = {{0}, {1}, {80}, {81}, {300}};
  // 80 and 81 lie on either side of the cut for coloured text, and 300 takes several pieces; each
  // length gets its own console.
  for (const auto& c : cases) {
    PlainStreams s;
    std::string text;
    for (std::size_t i = 0; i < c.Length; ++i) text += static_cast<char>('a' + i % 26);
    WriteColoured(s.Con, 15, "File : ");
    WriteColouredWhole(s.Con, 7, text);
    ConsoleLineEnd(s.Con);
    EXPECT_EQ(s.Out.str(), "File : " + text + "\n") << c.Length;
  }
}

TEST(PlainConsole, ErrorLinesGoToTheErrorStream) {
  PlainStreams s;
  WriteColoured(s.Con, 7, "Processing ");  // left open
  // Changing the stream ends the line left open on the output, which is where the newline after
  // "Processing " comes from; FinishConsole does the same for the error line.
  SelectConsoleStream(s.Con, ConsoleStream::Errors);
  WriteColoured(s.Con, 15, "Error : ");
  WriteHighlightedLine(s.Con, "Cannot open CONFIG.RA in share mode");
  WriteColoured(s.Con, 7, "left open");
  FinishConsole(s.Con);
  EXPECT_EQ(s.Out.str(), "Processing \n");
  EXPECT_EQ(s.Err.str(), "Error : Cannot open CONFIG.RA in share mode\nleft open\n");
}

TEST(PlainConsole, FinishAddsNothingAfterAnEndedLine) {
  PlainStreams s;
  WriteColouredLine(s.Con, 7, "All Done");
  FinishConsole(s.Con);
  EXPECT_EQ(s.Out.str(), "All Done\n");
}

// A warning is one line of the error stream at once, in the middle of a
// progress line too; a text told before is not told again.
TEST(PlainConsole, AWarningIsOneErrorLineToldOnce) {
  PlainStreams s;
  WriteColoured(s.Con, 7, "Processing ");
  WriteWarning(s.Con, "locks are not available on /mnt/bbs (No locks available)");
  WriteWarning(s.Con, "Last import \x81");  // code page 437 ü
  WriteWarning(s.Con, "locks are not available on /mnt/bbs (No locks available)");
  WriteColouredLine(s.Con, 7, "History");
  FinishConsole(s.Con);
  EXPECT_EQ(s.Out.str(), "Processing History\n");
  EXPECT_EQ(s.Err.str(),
            "Warning : locks are not available on /mnt/bbs (No locks available)\n"
            "Warning : Last import \xC3\xBC\n");
  // Written already: nothing is held.
  std::ostringstream held;
  WriteHeldWarnings(s.Con, held);
  EXPECT_EQ(held.str(), "");
}

}  // namespace
