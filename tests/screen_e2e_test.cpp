// The built generator in a real terminal: tmux runs it in a window of 80 x 25
// on a small RemoteAccess tree, and the test reads the screen a person would
// see (the characters, and the colours where they matter) once the run has
// ended and a stand-in for the shell's prompt has been printed at the cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "common/cp437.h"
#include "common/host/terminal.h"
#include "generator/banner.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/held_lock.h"
#include "tests/support/test_name.h"
#include "tests/support/unprivileged.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;

constexpr char Full = static_cast<char>(219);
constexpr char Lower = static_cast<char>(220);
constexpr char LeftHalf = static_cast<char>(221);
constexpr char RightHalf = static_cast<char>(222);
constexpr char Upper = static_cast<char>(223);
constexpr char LightShade = static_cast<char>(176);
constexpr char DarkShade = static_cast<char>(178);

const std::string Prompt = "PROMPT>";

// One cell as the terminal shows it: the character in code page 437 and its
// foreground as an ANSI colour number 0 to 15 (-1 for the default).
struct ShownCell {
  char Char = ' ';
  int Fg = -1;
};

// The terminal's screen: 25 rows of 80 cells.
struct ShownScreen {
  std::vector<std::vector<ShownCell>> Rows;

  // The characters of columns from to to of a row (1-based).
  std::string Text(int row, int from, int to) const {
    std::string text;
    for (int column = from; column <= to; ++column) text += At(column, row).Char;
    return text;
  }
  std::string Row(int row) const { return Text(row, 1, 80); }
  const ShownCell& At(int column, int row) const {
    return Rows.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
  }
  // The foreground of every cell from..to of a row, when they all share one;
  // -2 when they differ.
  int Fg(int row, int from, int to) const {
    const int fg = At(from, row).Fg;
    for (int column = from; column <= to; ++column) {
      if (At(column, row).Fg != fg) return -2;
    }
    return fg;
  }
};

// The ANSI colour number the terminal shows for a PC colour.
int AnsiOf(int pc) {
  constexpr int Order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return Order[pc % 8] + (pc >= 8 ? 8 : 0);
}

// Reads the output of capture-pane -e: UTF-8 text with SGR sequences for the
// colours. Only the foreground is kept.
ShownScreen ParseCapture(const std::string& capture) {
  ShownScreen screen;
  int fg = -1;
  std::vector<ShownCell> row;
  const auto endRow = [&] {
    row.resize(80);
    screen.Rows.push_back(row);
    row.clear();
  };
  std::size_t i = 0;
  while (i < capture.size()) {
    const char ch = capture[i];
    if (ch == '\n') {
      endRow();
      ++i;
      continue;
    }
    if (ch == '\x1B' && i + 1 < capture.size() && capture[i + 1] == '[') {
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<int> codes;
        std::string params = capture.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::size_t at = 0;
        while (at <= params.size()) {
          const std::size_t semi = std::min(params.find(';', at), params.size());
          codes.push_back(std::atoi(params.substr(at, semi - at).c_str()));
          at = semi + 1;
        }
        for (std::size_t k = 0; k < codes.size(); ++k) {
          const int code = codes[k];
          if (code == 0 || code == 39) fg = -1;
          if (code >= 30 && code <= 37) fg = code - 30;
          if (code >= 90 && code <= 97) fg = code - 90 + 8;
          if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            if (code == 38) fg = codes[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t used = 1;
    const std::optional<char32_t> decoded =
        DecodeUtf8(std::string_view(capture).substr(i), used);
    std::string glyph = "?";
    if (decoded) {
      glyph.clear();
      AppendUtf8(glyph, *decoded);
    }
    const std::string byte = Utf8ToCp437(glyph);
    row.push_back({byte.empty() ? '?' : byte[0], fg});
    i += used;
  }
  if (!row.empty()) endRow();
  screen.Rows.resize(25, std::vector<ShownCell>(80));
  return screen;
}

// A tmux server of the test's own (a private socket, no configuration but
// its own) with one window of 80 x 25 and no status line. The server is
// killed when the pane goes.
class TerminalPane {
 public:
  explicit TerminalPane(const fs::path& dir) : Dir(dir), Socket(SocketName(dir)) {
    WriteFileBytes(Dir / "tmux.conf", "set -g status off\nset -g remain-on-exit off\n");
  }
  ~TerminalPane() {
    const fs::path socket = Dir / "socket";
    Tmux("display-message -p '#{socket_path}' >" + ShellQuoted(socket.string()));
    std::string path = ReadFileBytes(socket);
    while (!path.empty() && path.back() == '\n') path.pop_back();
    Tmux("kill-server");
    // The server leaves its socket behind.
    std::error_code ignored;
    if (!path.empty()) fs::remove(path, ignored);
  }
  TerminalPane(const TerminalPane&) = delete;
  TerminalPane& operator=(const TerminalPane&) = delete;

  // Runs the shell command in the window, then prints the prompt's
  // stand-in and waits. False when tmux could not start it.
  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    WriteFileBytes(Dir / "pane.sh", command + "\ncode=$?\nprintf '" + Prompt +
                                        "'\necho $code >'" + (Dir / "rc").string() +
                                        "'\nexec sleep 120\n");
    return Tmux("-f " + ShellQuoted((Dir / "tmux.conf").string()) +
                " new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                " -s screen " +
                ShellQuoted("sh " + ShellQuoted((Dir / "pane.sh").string()))) == 0;
  }

  // The exit code of the command, once it has ended and the prompt shows;
  // -1 when that does not happen within the time allowed.
  int WaitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string rc = ReadFileBytes(Dir / "rc");
      if (!rc.empty() && Capture(false).find(Prompt) != std::string::npos) {
        return std::atoi(rc.c_str());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  // The screen's text (with the colours' sequences when withColours).
  std::string Capture(bool withColours) {
    const fs::path out = Dir / "capture";
    Tmux(std::string("capture-pane -p ") + (withColours ? "-e " : "") + "-t screen >" +
         ShellQuoted(out.string()));
    return ReadFileBytes(out);
  }

  ShownScreen Screen() { return ParseCapture(Capture(true)); }

  // The window (and so the terminal in it) made columns x rows.
  void Resize(int columns, int rows) {
    Tmux("resize-window -t screen -x " + std::to_string(columns) + " -y " +
         std::to_string(rows));
  }

  // Waits until done holds of the screen's text; false after 20 seconds.
  bool WaitUntil(const std::function<bool(const std::string&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (done(Capture(false))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done(Capture(false));
  }

  // The cursor's column and row (1-based).
  std::pair<int, int> Cursor() {
    const fs::path out = Dir / "cursor";
    Tmux("display-message -p -t screen '#{cursor_x} #{cursor_y}' >" + ShellQuoted(out.string()));
    int x = -1;
    int y = -1;
    std::istringstream(ReadFileBytes(out)) >> x >> y;
    return {x + 1, y + 1};
  }

 private:
  // Short (a socket's path has a small limit) and of this tree alone.
  static std::string SocketName(const fs::path& dir) {
    const std::string name = dir.filename().string();
    return "vespera_screen_" + name.substr(name.rfind('_') + 1);
  }

  // Never the tmux the tests themselves may be running in.
  int Tmux(const std::string& arguments) {
    const std::string command =
        "env -u TMUX tmux -L " + ShellQuoted(Socket) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
  }

  fs::path Dir;
  std::string Socket;
};

bool TmuxPresent() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The shell command that runs the generator on the tree with exactly the
// run's environment and a terminal type tmux understands.
std::string GeneratorCommand(const ChildRun& run, const std::string& redirect = "") {
  std::map<std::string, std::string> env = run.Env;
  env["TERM"] = "tmux-256color";
  for (const char* passed : {"PATH", "TZ", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const char* value = std::getenv(passed);
    if (value != nullptr && env.find(passed) == env.end()) env[passed] = value;
  }
  std::string command = "cd " + ShellQuoted(run.WorkDir.string()) + " && env -i";
  for (const auto& [name, value] : env) command += " " + ShellQuoted(name + "=" + value);
  command += " " + ShellQuoted(VESPERA_BIN);
  for (const std::string& arg : run.Args) command += " " + ShellQuoted(arg);
  return command + redirect;
}

std::string Repeat(char ch, int n) { return std::string(static_cast<std::size_t>(n), ch); }

std::string Padded(const std::string& text, int width) {
  return text + Repeat(' ', width - static_cast<int>(text.size()));
}

// The lines of a run on the test's tree in the message box.
const std::vector<std::string> RunMessages = {
    "Sysop Name  : Ada Sysop", "System Name : The Night Owl BBS", "System Path : C:\\RA\\SYS\\",
    "TextFiles   : C:\\RA\\TXT\\", "", "Processing RemoteAccess last callers", "All Done"};

class ScreenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxPresent()) << "tmux is needed (scripts/lib/ensure-packages.sh installs it)";
    Tree = MakeBbsTree(TestName());
    Pane = std::make_unique<TerminalPane>(Tree.Root);
  }
  void TearDown() override {
    Pane.reset();
    RemoveBbsTree(Tree);
  }

  // Runs the command in the pane; the exit code.
  int RunInPane(const std::string& command, int columns = 80, int rows = 25) {
    if (!Pane->Start(command, columns, rows)) {
      ADD_FAILURE() << "tmux could not start the window";
      return -1;
    }
    return Pane->WaitForEnd();
  }

  // The message window: columns 6 to 75 of rows 11 to 19, inside the box's
  // edges, which are still in place.
  void ExpectMessages(const ShownScreen& screen, const std::vector<std::string>& lines) {
    for (int row = 11; row <= 19; ++row) {
      const std::size_t i = static_cast<std::size_t>(row - 11);
      const std::string expected = i < lines.size() ? lines[i] : "";
      EXPECT_EQ(screen.Text(row, 4, 77), LeftHalf + Padded(" " + expected, 72) + RightHalf)
          << "row " << row;
    }
  }

  // The banner around the message window, as drawn.
  void ExpectBanner(const ShownScreen& screen) {
    EXPECT_EQ(screen.Row(1), Repeat(' ', 80));
    EXPECT_EQ(screen.Text(2, 1, 3), std::string(" ") + LightShade + LightShade);
    EXPECT_EQ(screen.At(40, 2).Char, DarkShade);
    EXPECT_EQ(screen.Text(3, 12, 69), Full + Repeat(Upper, 56) + Full);
    const Logo logo = BannerLogo();
    for (int i = 0; i < 3; ++i) {
      const std::string& row = logo[static_cast<std::size_t>(i)];
      EXPECT_EQ(screen.Text(4 + i, 12, 16 + static_cast<int>(row.size())),
                LeftHalf + Repeat(' ', 3) + row + ' ')
          << "logo row " << i;
    }
    EXPECT_EQ(screen.Text(8, 12, 69), Full + Repeat(Lower, 56) + Full);
    EXPECT_EQ(screen.Text(10, 4, 77), Full + Repeat(Upper, 72) + Full);
    EXPECT_EQ(screen.Text(20, 4, 77), Full + Repeat(Lower, 64) + " v0.29 " + Lower + Full);
    EXPECT_EQ(screen.Text(20, 69, 75), " v0.29 ");
    // Light blue shades, the shadow beside and below the box in dark blue,
    // the version in yellow.
    EXPECT_EQ(screen.At(79, 15).Fg, AnsiOf(9));
    EXPECT_EQ(screen.At(78, 15).Char, LightShade);
    EXPECT_EQ(screen.At(78, 15).Fg, AnsiOf(1));
    EXPECT_EQ(screen.Fg(21, 5, 78), AnsiOf(1));
    EXPECT_EQ(screen.Fg(20, 70, 74), AnsiOf(14));
  }

  BbsTree Tree;
  std::unique_ptr<TerminalPane> Pane;
};

TEST_F(ScreenRun, BannerWithTheRunInItsMessageBoxAndThePromptBelow) {
  ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree))), 0) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  ExpectBanner(screen);
  ExpectMessages(screen, RunMessages);
  // Labels in white, values in light grey.
  EXPECT_EQ(screen.Fg(11, 6, 19), AnsiOf(15));
  EXPECT_EQ(screen.Fg(11, 20, 28), AnsiOf(7));
  // The screen stays as drawn; the prompt comes up at column 1 of row 23.
  EXPECT_EQ(screen.Row(23), Padded(Prompt, 80));
  EXPECT_EQ(screen.Row(24), Repeat(' ', 80));
  EXPECT_EQ(Pane->Cursor(), std::make_pair(1 + static_cast<int>(Prompt.size()), 23));
  EXPECT_EQ(fs::file_size(Tree.TxtDir / "VESPERA.ASC") > 0, true);
}

// The lines of a capture without the trailing blanks of each.
std::vector<std::string> CapturedRows(const std::string& capture) {
  std::vector<std::string> rows;
  std::istringstream in(capture);
  std::string row;
  while (std::getline(in, row)) {
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// Whether the capture of a terminal of that size shows the line that it is
// too small, alone, centred on the middle row.
bool ShowsTooSmallAlone(const std::string& capture, int columns, int rows) {
  const std::string line = std::string(TerminalTooSmallText);
  const std::vector<std::string> shown = CapturedRows(capture);
  const int middle = (rows + 1) / 2;
  for (int row = 1; row <= static_cast<int>(shown.size()); ++row) {
    const std::string& text = shown[static_cast<std::size_t>(row - 1)];
    const std::string expected =
        row == middle ? Repeat(' ', (columns - static_cast<int>(line.size())) / 2) + line : "";
    if (text != expected) return false;
  }
  return static_cast<int>(shown.size()) >= middle;
}

// The run goes on waiting for the lock of another run meanwhile, printing
// nothing: the terminal made smaller shows the line that it is too small at
// once, grown back the whole banner, and the run then ends on the very
// screen of a run whose terminal was never resized.
TEST_F(ScreenRun, AResizeWhileTheRunGoesOnPaintsTheWholeScreenAgainAtOnce) {
  ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree))), 0) << Pane->Capture(false);
  const std::string unresized = Pane->Capture(true);
  ASSERT_NE(unresized.find("All Done"), std::string::npos) << unresized;

  Pane = std::make_unique<TerminalPane>(Tree.Root);
  fs::remove(Tree.Root / "rc");
  HeldLock lock(Tree.TxtDir);
  ASSERT_TRUE(lock.Held);
  ASSERT_TRUE(Pane->Start(GeneratorCommand(BbsRun(Tree))));
  const auto bannerWithPaths = [](const std::string& text) {
    return text.find("TextFiles   : C:\\RA\\TXT\\") != std::string::npos &&
           text.find(TerminalTooSmallText) == std::string::npos;
  };
  ASSERT_TRUE(Pane->WaitUntil(bannerWithPaths)) << Pane->Capture(false);
  const std::string waiting = Pane->Capture(true);

  Pane->Resize(60, 20);
  EXPECT_TRUE(Pane->WaitUntil([](const std::string& text) {
    return ShowsTooSmallAlone(text, 60, 20);
  })) << Pane->Capture(false);
  Pane->Resize(80, 25);
  ASSERT_TRUE(Pane->WaitUntil(bannerWithPaths)) << Pane->Capture(false);
  EXPECT_EQ(Pane->Capture(true), waiting) << "the whole banner as it was";
  EXPECT_FALSE(fs::exists(Tree.Root / "rc")) << "the run still waits for the lock";

  lock.Release();
  ASSERT_EQ(Pane->WaitForEnd(), 0) << Pane->Capture(false);
  EXPECT_EQ(Pane->Capture(true), unresized);
}

TEST_F(ScreenRun, RedirectedOutputIsPlainLinesWithoutEscapeBytes) {
  const fs::path out = Tree.Root / "out.txt";
  ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree), " >" + ShellQuoted(out.string()))), 0);
  const std::string text = ReadFileBytes(out);
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_EQ(text,
            "Sysop Name  : Ada Sysop\nSystem Name : The Night Owl BBS\n"
            "System Path : C:\\RA\\SYS\\\nTextFiles   : C:\\RA\\TXT\\\n\n"
            "Processing RemoteAccess last callers\nAll Done\n");
  // Nothing was drawn on the terminal.
  const ShownScreen screen = Pane->Screen();
  EXPECT_EQ(screen.Row(1), Padded(Prompt, 80));
  EXPECT_EQ(screen.Row(2), Repeat(' ', 80));
}

TEST_F(ScreenRun, ATerminalSmallerThan80x25GetsPlainLines) {
  const std::string lines =
      "Sysop Name  : Ada Sysop\nSystem Name : The Night Owl BBS\n"
      "System Path : C:\\RA\\SYS\\\nTextFiles   : C:\\RA\\TXT\\\n\n"
      "Processing RemoteAccess last callers\nAll Done\n" +
      Prompt + "\n";
  for (const auto& [columns, rows] : {std::pair{79, 25}, std::pair{80, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    fs::remove(Tree.Root / "rc");
    ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree)), columns, rows), 0);
    std::string shown = Pane->Capture(true);
    // Trailing blank rows of the window.
    while (shown.ends_with("\n\n")) shown.pop_back();
    EXPECT_EQ(shown, lines);
    Pane = std::make_unique<TerminalPane>(Tree.Root);
  }
}

TEST_F(ScreenRun, HelpScreen) {
  ChildRun run = BbsRun(Tree, {"-?"});
  run.Env.clear();
  ASSERT_EQ(RunInPane(GeneratorCommand(run)), 0) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  EXPECT_EQ(screen.Row(1), Repeat(' ', 80));
  EXPECT_EQ(screen.Text(2, 12, 67), Full + Repeat(Upper, 54) + Full);
  const Logo logo = HelpLogo();
  for (int i = 0; i < 3; ++i) {
    const std::string& row = logo[static_cast<std::size_t>(i)];
    EXPECT_EQ(screen.Text(3 + i, 15, 14 + static_cast<int>(row.size())), row) << i;
    EXPECT_EQ(screen.At(12, 3 + i).Char, LeftHalf);
    EXPECT_EQ(screen.At(67, 3 + i).Char, RightHalf);
  }
  EXPECT_EQ(screen.Text(6, 12, 67), Full + Repeat(Lower, 46) + " v0.29 " + Lower + Full);
  EXPECT_EQ(screen.Fg(6, 60, 64), AnsiOf(14));
  const std::vector<std::string> rows = {
      "A Todays Calls Bulletin Generator For RemoteAccess/FD/IM",
      "",
      "Usage: VESPERA [Options]",
      "",
      "[Options]                             (Case Insensitive)",
      "  -? -HELP           Display this help screen",
      "  -SYSOP             Include the Sysop in the Bulletin",
      "  -HANDLES           Use user handles in the Bulletin",
      "  -HIDDEN            Include HIDDEN Users in Bulletin",
      "  -NOASCII           Do not produce an ASCII Bulletin",
      "  -NOANSI            Do not produce an ANSi Bulletin",
      "  -NOAVATAR          Do not produce an AVATAR Bulletin",
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = 8 + static_cast<int>(i);
    EXPECT_EQ(screen.Row(row), Repeat(' ', 11) + Padded(rows[i], 69)) << "row " << row;
  }
  // Highlighted: capitals light grey, small letters white, punctuation
  // light blue.
  EXPECT_EQ(screen.At(12, 10).Fg, AnsiOf(7));
  EXPECT_EQ(screen.At(13, 10).Fg, AnsiOf(15));
  EXPECT_EQ(screen.At(14, 13).Fg, AnsiOf(9));
  EXPECT_EQ(screen.Row(20), Repeat(' ', 80));
  EXPECT_EQ(screen.Row(21), Padded(Prompt, 80));
  EXPECT_TRUE(fs::is_empty(Tree.TxtDir));
}

TEST_F(ScreenRun, PlannedStopInTheMessageBox) {
  ChildRun run = BbsRun(Tree);
  run.Env.erase("RA");
  // Without RA a run started as root would find no user to become.
  run.Env["VESPERA_USER"] = TestUserName();
  ASSERT_EQ(RunInPane(GeneratorCommand(run)), 1) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  ExpectBanner(screen);
  ExpectMessages(screen, {"Error : RA environment variable not set"});
  EXPECT_EQ(screen.Fg(11, 6, 12), AnsiOf(15));
  // Highlighted: "RA" light grey, "environment" white.
  EXPECT_EQ(screen.Fg(11, 14, 15), AnsiOf(7));
  EXPECT_EQ(screen.Fg(11, 17, 27), AnsiOf(15));
  EXPECT_EQ(screen.Row(23), Padded(Prompt, 80));
}

// An option that is no switch, and the host path a stop tried, are lines
// of the message box too.
TEST_F(ScreenRun, IgnoredOptionsAndTheHostPathOfAStopInTheMessageBox) {
  ChildRun run = BbsRun(Tree, {"--dry-run", "-NOAVTAR"});
  run.Env.erase("VESPERA_DRIVE_C");
  run.Env["VESPERA_USER"] = TestUserName();
  ASSERT_EQ(RunInPane(GeneratorCommand(run)), 31) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  ExpectBanner(screen);
  ExpectMessages(screen, {"Ignored option : --dry-run", "Ignored option : -NOAVTAR",
                          "Error : Directory C:\\RA doesn't exist",
                          "Drive C: is not mapped (set VESPERA_DRIVE_C)"});
  EXPECT_EQ(screen.Fg(11, 6, 21), AnsiOf(15));
  EXPECT_EQ(screen.Fg(11, 23, 31), AnsiOf(7));
  EXPECT_EQ(screen.Row(23), Padded(Prompt, 80));
}

// A warning leaves the banner and its message box as a run without it
// draws them: it comes once the screen has ended, on standard error below
// the banner, where the prompt would have come up, and the prompt follows.
TEST_F(ScreenRun, AWarningComesBelowTheBannerOnceTheScreenHasEnded) {
  WriteControlFile(Tree, "IncludeHiden No\n");
  ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree))), 0) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  ExpectBanner(screen);
  ExpectMessages(screen, RunMessages);
  const std::string warning =
      "Warning : VESPERA.CTL line 1: IncludeHiden No (unknown setting, ignored); see vespera "
      "--check";
  ASSERT_GT(warning.size(), 80u);
  EXPECT_EQ(screen.Row(23), warning.substr(0, 80));
  EXPECT_EQ(screen.Row(24), Padded(warning.substr(80), 80));
  EXPECT_EQ(screen.Row(25), Padded(Prompt, 80));
}

TEST_F(ScreenRun, RunTimeFailureInTheMessageBoxEndsWith255) {
  WriteFileBytes(Tree.RaDir / "CONFIG.RA", std::string(6330, '\0'));
  ASSERT_EQ(RunInPane(GeneratorCommand(BbsRun(Tree))), 255) << Pane->Capture(false);
  const ShownScreen screen = Pane->Screen();
  ExpectBanner(screen);
  // The description runs on past the window's right edge into its next line.
  const std::string description =
      "Error Description : I/O Error - Disk read error, read past EOF on Typed File";
  const std::string runtime = screen.Text(11, 6, 75);
  EXPECT_EQ(runtime.substr(0, 23), "Runtime Error : 100 at ");
  EXPECT_EQ(runtime.substr(32), Repeat(' ', 38));
  EXPECT_EQ(screen.Text(12, 6, 75), description.substr(0, 70));
  EXPECT_EQ(screen.Text(13, 6, 75), Padded(description.substr(70), 70));
  EXPECT_EQ(screen.Fg(11, 6, 20), AnsiOf(15));
  EXPECT_EQ(screen.Fg(11, 22, 31), AnsiOf(7));
  // The cursor was left at column 1 of row 22.
  EXPECT_EQ(screen.Text(22, 1, 7), Prompt);
  EXPECT_EQ(screen.At(8, 22).Char, LightShade);
}

}  // namespace
