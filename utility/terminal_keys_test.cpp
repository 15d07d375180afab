#include "utility/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "common/host/terminal_caps.h"
#include "common/run_error.h"
#include "tests/support/terminal_ends.h"

namespace {

// A terminal that delivers the scripted bytes; a pause stands for a wait
// that runs out.
struct Script {
  std::deque<KeyByte> Bytes;
  std::vector<int> Timeouts;  // the limit of every read
};

KeyByte Byte(char c) { return {KeyByteStatus::Byte, static_cast<std::uint8_t>(c)}; }
const KeyByte Pause{KeyByteStatus::TimedOut, 0};

std::vector<KeyByte> BytesOf(const std::string& text) {
  std::vector<KeyByte> out;
  for (const char c : text) out.push_back(Byte(c));
  return out;
}

KeyByteReader ReaderOf(Script& script) {
  return [&script](int timeoutMs) {
    script.Timeouts.push_back(timeoutMs);
    // A pause only ends a limited wait; a wait without limit outlasts it.
    while (timeoutMs < 0 && !script.Bytes.empty() &&
           script.Bytes.front().Status == KeyByteStatus::TimedOut) {
      script.Bytes.pop_front();
    }
    if (script.Bytes.empty()) return KeyByte{KeyByteStatus::Ended, 0};
    const KeyByte b = script.Bytes.front();
    script.Bytes.pop_front();
    return b;
  };
}

std::vector<int> CodesUntilEnd(Script& script) {
  Keyboard keyboard;
  keyboard.Next = TerminalKeySource(ReaderOf(script));
  std::vector<int> codes;
  try {
    for (;;) codes.push_back(GetKey(keyboard));
  } catch (const RunError& e) {
    EXPECT_EQ(e.Code, 100);
  }
  return codes;
}

TEST(TerminalKeySourceTest, KeysOneAfterAnother) {
  Script script;
  for (const KeyByte b : BytesOf("a\x1b[A\x1bOB\x7f\r\xc3\xa9")) script.Bytes.push_back(b);
  EXPECT_EQ(CodesUntilEnd(script), (std::vector<int>{'a', KeyUp, KeyDown, 8, 13, 130}));
}

TEST(TerminalKeySourceTest, LoneEscAfterTheWaitAndSequencesSpreadOverReads) {
  Script script;
  // Esc, then nothing in time: Esc. Then "x". Then an arrow whose bytes
  // arrive one by one within the wait.
  script.Bytes = {Byte('\x1b'), Pause, Byte('x'), Byte('\x1b'), Byte('['), Byte('C')};
  EXPECT_EQ(CodesUntilEnd(script), (std::vector<int>{KeyEsc, 'x', KeyRight}));
  // The first read of a key waits without limit, the reads inside a
  // sequence at most EscapeDelayMs.
  ASSERT_GE(script.Timeouts.size(), 5u);
  EXPECT_EQ(script.Timeouts[0], -1);
  EXPECT_EQ(script.Timeouts[1], EscapeDelayMs);
}

TEST(TerminalKeySourceTest, EscThenACharacterWithinTheWaitIsAlt) {
  Script script;
  script.Bytes = {Byte('\x1b'), Byte('x'), Byte('y')};
  Keyboard keyboard;
  keyboard.Next = TerminalKeySource(ReaderOf(script));
  EXPECT_EQ(GetKey(keyboard), 45 + 128);  // Alt+X
  EXPECT_TRUE(keyboard.LastKeyExtended);
  EXPECT_EQ(GetKey(keyboard), 'y');
}

TEST(TerminalKeySourceTest, UnknownSequencesAndDroppedKeysAreSwallowed) {
  Script script;
  for (const KeyByte b : BytesOf("\x1b[5n\x1b[E\x1b[?1;2cq")) script.Bytes.push_back(b);
  EXPECT_EQ(CodesUntilEnd(script), (std::vector<int>{'q'}));
}

TEST(TerminalKeySourceTest, InputEndingInsideASequence) {
  Script script;
  for (const KeyByte b : BytesOf("\x1b")) script.Bytes.push_back(b);
  // The end of input counts as the end of the wait: the Esc is a key.
  EXPECT_EQ(CodesUntilEnd(script), (std::vector<int>{KeyEsc}));
  Script broken;
  for (const KeyByte b : BytesOf("\x1b[1;")) broken.Bytes.push_back(b);
  EXPECT_EQ(CodesUntilEnd(broken), (std::vector<int>{}));
}

TEST(TerminalKeyboardSourceTest, ShowsTheScreenBeforeWaitingAndTimesALoneEsc) {
  Pipe keys;
  Pipe display;
  ASSERT_GE(keys.Read, 0);
  ASSERT_GE(display.Read, 0);
  ScreenGrid screen;
  VideoSetup(screen);
  WriteAt(screen, 1, 1, 7, "Waiting here");
  TerminalScreen terminal(display.Write, AnsiTerminalCaps(), ScreenMode::InPlace);
  Keyboard keyboard;
  keyboard.Next = TerminalKeyboardSource(keys.Read, terminal, screen);

  keys.Send("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GetKey(keyboard), KeyEsc);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(EscapeDelayMs - 5));
  EXPECT_NE(display.Drain().find("Waiting here"), std::string::npos);

  // Only what changed is painted before the next wait.
  WriteAt(screen, 1, 2, 7, "Second");
  keys.Send("\x1b[D");
  EXPECT_EQ(GetKey(keyboard), KeyLeft);
  const std::string second = display.Drain();
  EXPECT_NE(second.find("Second"), std::string::npos);
  EXPECT_EQ(second.find("Waiting here"), std::string::npos);

  keys.CloseWrite();
  EXPECT_THROW(GetKey(keyboard), RunError);
}

TEST(TerminalKeyboardSourceTest, CtrlLPaintsEverythingAgainAndIsNoKey) {
  Pipe keys;
  Pipe display;
  ScreenGrid screen;
  VideoSetup(screen);
  WriteAt(screen, 1, 1, 7, "Waiting here");
  const TerminalCaps caps = AnsiTerminalCaps();
  TerminalScreen terminal(display.Write, caps, ScreenMode::InPlace);
  Keyboard keyboard;
  keyboard.Next = TerminalKeyboardSource(keys.Read, terminal, screen);
  keys.Send("a");
  EXPECT_EQ(GetKey(keyboard), 'a');
  EXPECT_NE(display.Drain().find("Waiting here"), std::string::npos);
  // Garbage on the terminal, then Ctrl+L: the whole screen again, cleared
  // first; the key after it is the next key.
  keys.Send("\x0c" "b");
  EXPECT_EQ(GetKey(keyboard), 'b');
  const std::string again = display.Drain();
  EXPECT_NE(again.find(caps.Clear), std::string::npos) << again;
  EXPECT_NE(again.find("Waiting here"), std::string::npos) << again;
}

TEST(TerminalKeyboardSourceTest, WhileTheTerminalIsTooSmallEveryKeyIsDropped) {
  Pipe keys;
  PseudoTerminal display;
  ASSERT_GE(display.Slave, 0);
  display.Resize(60, 20);
  ScreenGrid screen;
  VideoSetup(screen);
  WriteAt(screen, 1, 1, 7, "Waiting here");
  TerminalScreen terminal(display.Slave, AnsiTerminalCaps(), ScreenMode::InPlace);
  Keyboard keyboard;
  keyboard.Next = TerminalKeyboardSource(keys.Read, terminal, screen);
  // Typed while the terminal is 60 x 20 (as the holder took it): Enter, Esc
  // and an arrow are dropped; Ctrl+L takes the size again, grown back by
  // then, and the key after it is taken.
  display.Resize(80, 24);
  keys.Send("\r" "\x1b" "\x1b[A" "x" "\x0c" "y");
  EXPECT_EQ(GetKey(keyboard), 'y');
  const std::string out = display.Output();
  const std::size_t line = out.find(TerminalTooSmallText);
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_NE(out.find("Waiting here", line), std::string::npos) << "shown again after it";
  EXPECT_EQ(out.find("Waiting here"), out.find("Waiting here", line)) << "not before it";
}

}  // namespace
