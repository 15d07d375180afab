// End-to-end tests of the built vescfg in a real terminal: a tmux server of
// its own (private socket) holds one 80 x 25 pane in which a small script
// runs the program, then records its exit code and the terminal's mode
// (stty -a) and stays open, so the screen can be read afterwards. Keys are
// typed with send-keys; the screen is read with capture-pane, polling for
// what is expected within a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/control_writer.h"
#include "common/host/terminal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/temp_tree.h"
#include "utility/program.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The line of the control file that sets key, without its line end.
std::string LineOf(const std::string& file, const std::string& key) {
  for (std::string line : Lines(file)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key + " ", 0) == 0) return line;
  }
  return "(no " + key + " line)";
}

bool HasWord(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
    if (w == word) return true;
  }
  return false;
}

// The scratch directory of one test: the BBS's directories, the home of
// VESPERA.CTL and the files the pane's script leaves.
struct Scratch {
  Scratch() { fs::create_directories(Root / "home"); }
  TempTree Temp{"vescfg_e2e"};
  fs::path Root = Temp.Root;
  fs::path Home() const { return Root / "home"; }
  fs::path ControlFile() const { return Home() / "VESPERA.CTL"; }
};

// One tmux server with one pane running vescfg.
class Pane {
 public:
  // With addressSpaceKilobytes the program runs under that address-space
  // limit (ulimit -v); a shell that cannot set it records exit code 97.
  Pane(const Scratch& scratch, const std::map<std::string, std::string>& env, int columns = 80,
       int rows = 25, int addressSpaceKilobytes = 0)
      : Dir(scratch.Root / "pane") {
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    std::random_device random;
    Socket = "vescfg_e2e_" + std::to_string(random());
    std::string script = "trap true INT\n";
    for (const char* name : {"RA", "FD", "IM", "BGFAX", "VESPERA"}) {
      script += "unset " + std::string(name) + "\n";
    }
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(passed)) {
        script += "export " + std::string(passed) + "=" + Quoted(value) + "\n";
      }
    }
    for (const auto& [name, value] : env) script += "export " + name + "=" + Quoted(value) + "\n";
    script += "cd " + Quoted(scratch.Root.string()) + "\n";
    if (addressSpaceKilobytes > 0) {
      script += "ulimit -v " + std::to_string(addressSpaceKilobytes) + " || { echo 97 > " +
                Quoted((Dir / "rc").string()) + "; exec sleep 600; }\n";
    }
    script += "sh -c 'echo $$ > " + (Dir / "pid").string() + "; exec \"$0\"' " +
              Quoted(VESCFG_BIN) + "\n";
    script += "echo $? > " + Quoted((Dir / "rc.tmp").string()) + "\n";
    script += "stty -a > " + Quoted((Dir / "stty").string()) + "\n";
    script += "mv " + Quoted((Dir / "rc.tmp").string()) + " " + Quoted((Dir / "rc").string()) + "\n";
    script += "exec sleep 600\n";
    WriteFileBytes(Dir / "run.sh", script);
    Tmux("new-session -d -s vescfg -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " " + Quoted("sh " + (Dir / "run.sh").string()));
    SocketPath = Format("#{socket_path}");
  }
  ~Pane() {
    Tmux("kill-server");
    std::error_code ignored;
    if (!SocketPath.empty()) fs::remove(SocketPath, ignored);
  }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  // Runs a tmux command on this server; its output.
  std::string Tmux(const std::string& args) const {
    const fs::path out = Dir / "tmux.out";
    const std::string command = "tmux -L " + Socket + " -f /dev/null " + args + " >" +
                                Quoted(out.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    (void)status;
    return ReadFileBytes(out);
  }

  std::string Screen() const { return Tmux("capture-pane -p -t vescfg"); }
  // The screen with the colours' sequences: equal captures are the same
  // characters in the same colours, cell by cell.
  std::string ColouredScreen() const { return Tmux("capture-pane -p -e -t vescfg"); }
  void Resize(int columns, int rows) const {
    Tmux("resize-window -t vescfg -x " + std::to_string(columns) + " -y " +
         std::to_string(rows));
    WaitUntil([&] { return Format("#{window_width}x#{window_height}") ==
                           std::to_string(columns) + "x" + std::to_string(rows); });
  }
  std::vector<std::string> Rows() const { return Lines(Screen()); }
  std::string Format(const std::string& format) const {
    std::string value = Tmux("display-message -p -t vescfg " + Quoted(format));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
  }

  // Waits until the screen shows text; false after the time limit.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 20s) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, limit);
  }
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = 20s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return done();
  }

  // Types keys (tmux key names) one after the other.
  void Keys(const std::vector<std::string>& keys) const {
    for (const std::string& key : keys) {
      Tmux("send-keys -t vescfg " + key);
      std::this_thread::sleep_for(30ms);
    }
  }
  // Types the characters of text.
  void Type(const std::string& text) const { Tmux("send-keys -t vescfg -l " + Quoted(text)); }
  // Esc, then a wait until the program has taken it (the screen changes),
  // so that the next key is not read as Alt with that key.
  void Escape() const {
    const std::string before = Screen();
    Tmux("send-keys -t vescfg Escape");
    WaitUntil([&] { return Screen() != before; });
  }

  // The exit code once the program has ended; -1 when it does not end.
  int ExitCode(std::chrono::milliseconds limit = 20s) const {
    if (!WaitUntil([&] { return fs::exists(Dir / "rc"); }, limit)) return -1;
    return std::stoi(ReadFileBytes(Dir / "rc"));
  }
  std::string TerminalMode() const { return ReadFileBytes(Dir / "stty"); }
  std::string Pid() const {
    WaitUntil([&] { return !ReadFileBytes(Dir / "pid").empty(); });
    std::string pid = ReadFileBytes(Dir / "pid");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }

 private:
  fs::path Dir;
  std::string Socket;
  std::string SocketPath;
};

// After the program: the terminal's own screen back, its keyboard in its
// normal mode, the cursor shown.
void ExpectTerminalGivenBack(const Pane& pane) {
  EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "1");
  const std::string mode = pane.TerminalMode();
  for (const char* flag : {"icanon", "echo", "icrnl", "isig", "ixon"}) {
    EXPECT_TRUE(HasWord(mode, flag)) << flag << " not back in:\n" << mode;
  }
  EXPECT_NE(mode.find("susp = ^Z;"), std::string::npos) << mode;
  EXPECT_NE(mode.find("quit = ^\\;"), std::string::npos) << mode;
}

const char* const TitleLine = "Vespera; Configuration Utility v0.29";
const char* const Farewell = "Thank you for using Vespera v0.29 Program Configuration Utility";

class VescfgE2e : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    // A RemoteAccess 2.50 system (FILES.RDX) with its address in CONFIG.RA
    // and a fax receiver, but no mailer.
    const fs::path ra = Work.Root / "ra";
    fs::create_directories(ra);
    RaConfigFields config;
    config.Address = NetAddress{2, 280, 100, 0};
    WriteConfigRa(ra, config);
    WriteFileBytes(ra / "FILES.RDX", "");
    Env = {{"RA", ra.string()}, {"BGFAX", (Work.Root / "fax").string()},
           {"VESPERA", Work.Home().string()}};
  }

  // What vescfg makes of its start in this scratch directory, worked out
  // here with the same environment.
  Settings Detected() const {
    for (const char* name : {"RA", "FD", "IM", "BGFAX", "VESPERA"}) unsetenv(name);
    for (const auto& [name, value] : Env) setenv(name.c_str(), value.c_str(), 1);
    Settings settings;
    LoadSettings(settings, Work.Home().string() + "/VESPERA.CTL");
    for (const auto& [name, value] : Env) unsetenv(name.c_str());
    return settings;
  }

  Scratch Work;
  std::map<std::string, std::string> Env;
};

TEST_F(VescfgE2e, FirstStartSavesACompleteFileOfTheDetectedValues) {
  const Settings expected = Detected();
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  EXPECT_EQ(pane.Format("#{alternate_on}"), "1");
  const std::vector<std::string> rows = pane.Rows();
  ASSERT_GE(rows.size(), 24u);
  EXPECT_EQ(rows[0].rfind("File   System   Colours   Filenames   Toggles", 0), 0u) << rows[0];
  EXPECT_NE(rows[23].find("Save current configuration settings and exit"), std::string::npos);

  pane.Keys({"Enter"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  const std::string written = ReadFileBytes(Work.ControlFile());
  EXPECT_EQ(written, ControlFileText(expected));
  EXPECT_EQ(LineOf(written, "BBSSoftware"), "BBSSoftware                 RA250");
  EXPECT_EQ(LineOf(written, "SystemAddress"), "SystemAddress               2:280/100.0");
  EXPECT_EQ(LineOf(written, "ASC_InBound"), "ASC_InBound                 No");
  EXPECT_EQ(LineOf(written, "AVT_FaxIn"), "AVT_FaxIn                   FAXIN.AVT");

  // The farewell stays on the terminal's own screen, the cursor below it.
  const std::vector<std::string> after = pane.Rows();
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[1], Farewell);
  EXPECT_EQ(pane.Format("#{cursor_x},#{cursor_y}"), "0,3");
  ExpectTerminalGivenBack(pane);
}

// On a file system that keeps no owners or modes of its own (the shim fails
// fchown and fchmod as FAT, CIFS and the like answer them), two saves in a
// row: the second replaces the file the first made, with the modes the file
// system gives.
TEST_F(VescfgE2e, TwoSavesInARowWhereOwnersAndModesCannotBeKept) {
  const Settings expected = Detected();
  for (const char* error : {"EPERM", "ENOSYS", "EOPNOTSUPP"}) {
    SCOPED_TRACE(error);
    fs::remove(Work.ControlFile());
    std::map<std::string, std::string> env = Env;
    env["LD_PRELOAD"] = VESFAULT_LIB;
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] =
        std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
    env["VESPERA_FAULT_OWNERS"] = error;
    for (int save = 1; save <= 2; ++save) {
      SCOPED_TRACE("save " + std::to_string(save));
      Pane pane(Work, env);
      ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
      pane.Keys({"Enter"});
      ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
      EXPECT_TRUE(pane.WaitFor(Farewell)) << pane.Screen();
      EXPECT_EQ(ReadFileBytes(Work.ControlFile()), ControlFileText(expected));
    }
    EXPECT_EQ(EntryNames(Work.Home()), std::vector<std::string>{"VESPERA.CTL"});
  }
}

TEST_F(VescfgE2e, WhatIsChangedInTheMenusIsWhatTheFileSays) {
  Settings expected = Detected();
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();

  // System: the address, then the baud mask.
  pane.Keys({"Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("2:280/100.0")) << pane.Screen();
  pane.Type("1:234/56.7");
  ASSERT_TRUE(pane.WaitFor("1:234/56.7")) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Your systems mail network node number")) << pane.Screen();
  pane.Keys({"Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("28800")) << pane.Screen();
  pane.Type("9600");
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("The baud rate to 'hide' local logons as")) << pane.Screen();

  // Colours: Title from Yellow to White.
  pane.Keys({"Right", "Enter"});
  ASSERT_TRUE(pane.WaitFor("LightMagenta")) << pane.Screen();
  pane.Keys({"Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Bulletin title colour; Used in all bulletins")) << pane.Screen();

  // Filenames: the ASCII file of the callers bulletin.
  pane.Keys({"Right", "Enter"});
  ASSERT_TRUE(pane.WaitFor("ASCII bulletin filename; Enter 'No' to disable")) << pane.Screen();
  pane.Keys({"Enter"});
  pane.Type("today.asc");
  ASSERT_TRUE(pane.WaitFor("TODAY.ASC")) << pane.Screen();
  pane.Keys({"Enter"});
  pane.Escape();
  ASSERT_TRUE(pane.WaitFor("ASCII, ANSi and AVATAR filenames for the Todays Callers bulletin"))
      << pane.Screen();

  // Toggles: Multi-line System.
  pane.Keys({"Right", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Multi-line System      YES")) << pane.Screen();

  // File: Save & Exit (Right from the last menu wraps round to the first).
  pane.Keys({"Right"});
  ASSERT_TRUE(pane.WaitFor("Save current configuration settings and exit")) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();

  expected.SystemAddress = NetAddress{1, 234, 56, 7};
  expected.LocalBaud = 9600;
  expected.Main.Title = 15;
  NamesOf(expected, BulletinKind::Callers).Name[0] = "TODAY.ASC";
  expected.MultiLine = !expected.MultiLine;
  const std::string written = ReadFileBytes(Work.ControlFile());
  EXPECT_EQ(written, ControlFileText(expected));
  EXPECT_EQ(LineOf(written, "SystemAddress"), "SystemAddress               1:234/56.7");
  EXPECT_EQ(LineOf(written, "LocalBaud"), "LocalBaud                   9600");
  EXPECT_EQ(LineOf(written, "Main.Title"), "Main.Title                  White");
  EXPECT_EQ(LineOf(written, "ASC_Vespera"), "ASC_Vespera                 TODAY.ASC");
  EXPECT_EQ(LineOf(written, "MultiLine"), "MultiLine                   Yes");
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, ABaudMaskOutOfRangeIsRefusedAndAHandWrittenOneKept) {
  WriteFileBytes(Work.ControlFile(), "LocalBaud 999999\r\n");
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  pane.Keys({"Right", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Local Baud Mask  999999")) << pane.Screen();
  pane.Type("0");
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Not a valid baud rate; Enter a number from 1 to 99999"))
      << pane.Screen();
  EXPECT_NE(pane.Screen().find("Local Baud Mask  999999"), std::string::npos) << pane.Screen();
  pane.Escape();
  ASSERT_TRUE(pane.WaitFor("The baud rate to 'hide' local logons as")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Not a valid baud rate"), std::string::npos) << pane.Screen();
  pane.Keys({"Left"});
  ASSERT_TRUE(pane.WaitFor("Save current configuration settings and exit")) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_EQ(LineOf(ReadFileBytes(Work.ControlFile()), "LocalBaud"),
            "LocalBaud                   999999");
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, LeavingWithoutSavingLeavesTheFileUntouched) {
  const std::string original = "; written by hand\r\nLocalBaud 2400\r\nMultiLine yes\r\n";
  struct Way {
    const char* Name;
    std::function<void(const Pane&)> Leave;
  };
  const std::vector<Way> ways = {
      {"Exit Without Save after a change",
       [](const Pane& pane) {
         pane.Keys({"Left", "Enter"});  // Toggles: RA to Mailer Import
         ASSERT_TRUE(pane.WaitFor("RA to Mailer Import    YES")) << pane.Screen();
         pane.Keys({"Right"});
         ASSERT_TRUE(pane.WaitFor("Save current configuration settings and exit"));
         pane.Keys({"Down", "Down", "Enter"});
       }},
      {"Esc in the bar after a change, and N to the question",
       [](const Pane& pane) {
         pane.Keys({"Left", "Enter"});
         ASSERT_TRUE(pane.WaitFor("RA to Mailer Import    YES")) << pane.Screen();
         pane.Escape();
         ASSERT_TRUE(pane.WaitFor("Save changes? (Y/N)")) << pane.Screen();
         pane.Keys({"n"});
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.Name);
    WriteFileBytes(Work.ControlFile(), original);
    Pane pane(Work, Env);
    ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
    way.Leave(pane);
    ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
    EXPECT_EQ(ReadFileBytes(Work.ControlFile()), original);
    EXPECT_TRUE(pane.WaitFor(Farewell));
    ExpectTerminalGivenBack(pane);
  }
}

TEST_F(VescfgE2e, ProgramInfoShowsAndReturns) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  pane.Keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Vespera v0.29 Program Information")) << pane.Screen();
  const std::string info = pane.Screen();
  EXPECT_NE(info.find("Released: Friday, 19th April 1996"), std::string::npos) << info;
  EXPECT_NE(info.find("Compiled on Sunday, 21st April 1996"), std::string::npos) << info;
  EXPECT_NE(info.find("Press Any Key to Continue"), std::string::npos) << info;
  pane.Keys({"x"});
  ASSERT_TRUE(pane.WaitUntil([&] {
    const std::string screen = pane.Screen();
    return screen.find("Program Information") == std::string::npos &&
           screen.find("Display version information") != std::string::npos;
  })) << pane.Screen();
  EXPECT_NE(pane.Screen().find(TitleLine), std::string::npos);
  pane.Escape();
  EXPECT_EQ(pane.ExitCode(), 0);
  EXPECT_FALSE(fs::exists(Work.ControlFile()));
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, ASignalGivesTheTerminalBackAndSavesNothing) {
  struct Case {
    const char* Name;
    int Code;
    std::function<void(const Pane&)> Send;
  };
  const std::vector<Case> cases = {
      {"SIGTERM", 128 + 15,
       [](const Pane& pane) { (void)std::system(("kill -TERM " + pane.Pid()).c_str()); }},
      {"SIGHUP", 128 + 1,
       [](const Pane& pane) { (void)std::system(("kill -HUP " + pane.Pid()).c_str()); }},
      {"Ctrl+C", 128 + 2, [](const Pane& pane) { pane.Keys({"C-c"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Pane pane(Work, Env);
    ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
    // A change that is never saved, then the list of the Toggles open.
    pane.Keys({"Left", "Enter"});
    ASSERT_TRUE(pane.WaitFor("RA to Mailer Import    YES")) << pane.Screen();
    c.Send(pane);
    EXPECT_EQ(pane.ExitCode(), c.Code) << pane.Screen();
    EXPECT_FALSE(fs::exists(Work.ControlFile()));
    ExpectTerminalGivenBack(pane);
    EXPECT_EQ(pane.Screen().find(TitleLine), std::string::npos) << pane.Screen();
  }
}

TEST_F(VescfgE2e, AfterAStopAndAContinueTheProgramHasItsTerminalBack) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  const std::string tty = pane.Format("#{pane_tty}");
  const std::string pid = pane.Pid();
  const auto run = [](const std::string& command) { return std::system(command.c_str()); };
  ASSERT_EQ(run("kill -STOP " + pid), 0);
  ASSERT_TRUE(pane.WaitUntil([&] {
    return ReadFileBytes(fs::path("/proc") / pid / "stat").find(") T ") != std::string::npos;
  })) << "not stopped";
  // What a shell does meanwhile: its own mode back, its lines on the screen.
  ASSERT_EQ(run("stty -F " + tty + " sane"), 0);
  ASSERT_EQ(run("printf '\\r\\n[1]+  Stopped   vescfg\\r\\n$ fg\\r\\n' > " + tty), 0);
  ASSERT_TRUE(pane.WaitFor("Stopped   vescfg")) << pane.Screen();
  ASSERT_EQ(run("kill -CONT " + pid), 0);

  // Painted again whole, in raw mode again.
  ASSERT_TRUE(pane.WaitUntil([&] {
    const std::string screen = pane.Screen();
    return screen.find("Stopped   vescfg") == std::string::npos &&
           screen.find(TitleLine) != std::string::npos;
  })) << pane.Screen();
  const fs::path mode = Work.Root / "mode";
  ASSERT_EQ(run("stty -F " + tty + " -a > " + Quoted(mode.string())), 0);
  EXPECT_TRUE(HasWord(ReadFileBytes(mode), "-icanon")) << ReadFileBytes(mode);
  EXPECT_TRUE(HasWord(ReadFileBytes(mode), "-echo")) << ReadFileBytes(mode);
  // Keys work as before: Esc ends the run.
  pane.Escape();
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_TRUE(pane.WaitFor(Farewell));
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, AfterTheTerminalIsResizedTheScreenIsPaintedAgainWhole) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  const std::string before = pane.Screen();
  // Smaller, which cuts and moves what the terminal shows, then back.
  pane.Tmux("resize-window -t vescfg -x 60 -y 20");
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Format("#{window_width}") == "60"; }));
  pane.Tmux("resize-window -t vescfg -x 80 -y 25");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Screen() == before; }, 5s))
      << "before:\n" << before << "after:\n" << pane.Screen();
  pane.Escape();
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  ExpectTerminalGivenBack(pane);
}

// Whether the screen of a terminal of that size shows only the line that it
// is too small, centred on its middle row.
bool ShowsTooSmallAlone(const Pane& pane, int columns, int rows) {
  const std::string line(TerminalTooSmallText);
  const std::vector<std::string> shown = pane.Rows();
  const int middle = (rows + 1) / 2;
  if (static_cast<int>(shown.size()) < middle) return false;
  for (int row = 1; row <= static_cast<int>(shown.size()); ++row) {
    std::string text = shown[static_cast<std::size_t>(row - 1)];
    text.erase(text.find_last_not_of(' ') + 1);
    const std::string expected =
        row == middle ? std::string(static_cast<std::size_t>(columns - 34) / 2, ' ') + line : "";
    if (text != expected) return false;
  }
  return true;
}

// A run whose terminal goes down to 60 x 20 and back ends up on the very
// screen, cell by cell, of a run whose terminal was never resized; keys
// typed meanwhile are not taken.
TEST_F(VescfgE2e, WhileTheTerminalIsTooSmallItSaysSoAndTakesNoKey) {
  Scratch other;
  fs::create_directories(other.Home());
  std::map<std::string, std::string> otherEnv = Env;
  otherEnv["VESPERA"] = other.Home().string();
  Pane resized(Work, Env);
  Pane unresized(other, otherEnv);
  for (const Pane* pane : {&resized, &unresized}) {
    ASSERT_TRUE(pane->WaitFor(TitleLine)) << pane->Screen();
    // Somewhere in the menus: the Toggles list on its third item.
    pane->Keys({"Left", "Down", "Down"});
    ASSERT_TRUE(pane->WaitFor("Is your system a multi-node RemoteAccess system?"))
        << pane->Screen();
  }
  resized.Resize(60, 20);
  ASSERT_TRUE(resized.WaitUntil([&] { return ShowsTooSmallAlone(resized, 60, 20); }))
      << resized.Screen();
  // Enter would flip the toggle, Esc end the run, y save: none is taken.
  resized.Keys({"Enter", "Down", "Right"});
  resized.Tmux("send-keys -t vescfg Escape");
  resized.Keys({"y", "Enter"});
  resized.Resize(70, 30);
  ASSERT_TRUE(resized.WaitUntil([&] { return ShowsTooSmallAlone(resized, 70, 30); }))
      << resized.Screen();
  resized.Keys({"Enter"});
  resized.Resize(80, 25);
  EXPECT_TRUE(resized.WaitUntil(
      [&] { return resized.ColouredScreen() == unresized.ColouredScreen(); }, 5s))
      << "resized:\n" << resized.Screen() << "unresized:\n" << unresized.Screen();
  EXPECT_EQ(resized.ExitCode(std::chrono::milliseconds(100)), -1) << "still running";
  // Nothing was changed: Esc leaves at once.
  resized.Escape();
  EXPECT_EQ(resized.ExitCode(), 0) << resized.Screen();
  EXPECT_FALSE(fs::exists(Work.ControlFile()));
  ExpectTerminalGivenBack(resized);
}

TEST_F(VescfgE2e, WhileTooSmallCtrlCStillEndsTheRun) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitUntil([&] { return ShowsTooSmallAlone(pane, 60, 20); })) << pane.Screen();
  pane.Keys({"C-c"});
  EXPECT_EQ(pane.ExitCode(), 128 + 2) << pane.Screen();
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, CtrlLPaintsTheScreenAgainAfterGarbageOnTheTerminal) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  // An open box, so that the key after Ctrl+L shows it was no key itself.
  pane.Keys({"Right", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Local Baud Mask  28800")) << pane.Screen();
  const std::string before = pane.ColouredScreen();
  const std::string tty = pane.Format("#{pane_tty}");
  const auto run = [](const std::string& command) { return std::system(command.c_str()); };
  ASSERT_EQ(run("printf '\\033[2J\\033[5;5H\\033[41mgarbage written by another program\\r\\n' > " +
                tty),
            0);
  ASSERT_TRUE(pane.WaitFor("garbage written by another program")) << pane.Screen();
  pane.Keys({"C-l"});
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.ColouredScreen() == before; }, 5s))
      << "before:\n" << before << "after:\n" << pane.Screen();
  // The field is still being edited, as it was.
  pane.Type("9600");
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("The baud rate to 'hide' local logons as")) << pane.Screen();
  pane.Escape();
  ASSERT_TRUE(pane.WaitFor("Save changes? (Y/N)")) << pane.Screen();
  pane.Keys({"y"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_EQ(LineOf(ReadFileBytes(Work.ControlFile()), "LocalBaud"),
            "LocalBaud                   9600");
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, AFailedSaveIsReportedAndTheSysopCanSaveAgain) {
  const fs::path missing = Work.Root / "missing";
  Env["VESPERA"] = missing.string();
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  // An edit, then Save & Exit into a directory that is not there.
  pane.Keys({"Left", "Enter"});
  ASSERT_TRUE(pane.WaitFor("RA to Mailer Import    YES")) << pane.Screen();
  pane.Keys({"Right"});
  ASSERT_TRUE(pane.WaitFor("Save current configuration settings and exit")) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("Press A Key")) << pane.Screen();
  const std::string box = pane.Screen();
  EXPECT_NE(box.find("Runtime Error     :"), std::string::npos) << box;
  EXPECT_NE(box.find("Error Description : Path Not Found"), std::string::npos) << box;
  // The host path as the save looked for it: the directories that are
  // there in their own letters, the missing one in the program's capitals.
  EXPECT_NE(box.find("File : " + (Work.Root / "MISSING" / "VESPERA.CTL").string()),
            std::string::npos)
      << box;
  pane.Keys({"Enter"});
  // Back in the menus with the edit kept; the sysop makes the directory in
  // another terminal and saves again.
  ASSERT_TRUE(pane.WaitUntil([&] {
    const std::string screen = pane.Screen();
    return screen.find("Press A Key") == std::string::npos &&
           screen.find("Save current configuration settings and exit") != std::string::npos;
  })) << pane.Screen();
  EXPECT_EQ(pane.ExitCode(std::chrono::milliseconds(200)), -1) << "the run goes on";
  fs::create_directories(missing);
  pane.Keys({"Enter"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_TRUE(pane.WaitFor(Farewell)) << pane.Screen();
  EXPECT_EQ(LineOf(ReadFileBytes(missing / "VESPERA.CTL"), "RA_To_Mailer_Import"),
            "RA_To_Mailer_Import         Yes");
  ExpectTerminalGivenBack(pane);
}

TEST_F(VescfgE2e, EscWithAnUnsavedEditAsksAndYSaves) {
  Pane pane(Work, Env);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  // What the new user did: System > Local Baud Mask, 33600, Enter, Esc.
  pane.Keys({"Right", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(pane.WaitFor("Local Baud Mask")) << pane.Screen();
  pane.Type("33600");
  ASSERT_TRUE(pane.WaitFor("33600")) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_TRUE(pane.WaitFor("The baud rate to 'hide' local logons as")) << pane.Screen();
  pane.Escape();
  ASSERT_TRUE(pane.WaitFor("Save changes? (Y/N)")) << pane.Screen();
  EXPECT_EQ(pane.ExitCode(std::chrono::milliseconds(200)), -1) << "it asks before it leaves";
  pane.Keys({"y"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_EQ(LineOf(ReadFileBytes(Work.ControlFile()), "LocalBaud"),
            "LocalBaud                   33600");
  ExpectTerminalGivenBack(pane);
}

// A control file of 100 MB, one setting in front of a long stretch of
// comment lines and one after it, read under an address-space limit of
// 64 MB: the program starts, and what it saves is what the two settings
// give in a small file.
TEST_F(VescfgE2e, AControlFileOfAHundredMegabytesIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of 64 MB "
                  "can hold it";
#else
  const std::string first = "LocalBaud 12345\r\n";
  const std::string last = "SystemAddress 2:250/77.0\r\n";
  WriteFileBytes(Work.ControlFile(), first + last);
  const Settings expected = Detected();
  ASSERT_EQ(expected.LocalBaud, 12345);
  ASSERT_EQ(expected.SystemAddress.Node, 77);

  constexpr std::uintmax_t Megabyte = std::uintmax_t{1} << 20;
  std::string comments;
  while (comments.size() < Megabyte) comments += "; one comment line among very many\r\n";
  {
    std::ofstream out(Work.ControlFile(), std::ios::binary | std::ios::trunc);
    out << first;
    for (int i = 0; i < 100; ++i) out << comments;
    out << last;
  }
  ASSERT_GE(fs::file_size(Work.ControlFile()), 100 * Megabyte);

  Pane pane(Work, Env, 80, 25, 64 * 1024);
  ASSERT_TRUE(pane.WaitFor(TitleLine)) << pane.Screen();
  pane.Keys({"Enter"});
  ASSERT_EQ(pane.ExitCode(), 0) << pane.Screen();
  EXPECT_EQ(ReadFileBytes(Work.ControlFile()), ControlFileText(expected));
#endif
}

TEST_F(VescfgE2e, ATerminalNarrowerThan80OrLowerThan24IsRefused) {
  for (const auto& [columns, rows] : {std::pair{70, 20}, std::pair{79, 24}, std::pair{80, 23}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    Pane pane(Work, Env, columns, rows);
    EXPECT_EQ(pane.ExitCode(), 2) << pane.Screen();
    EXPECT_TRUE(pane.WaitFor("needs a terminal of at least 80 columns and 24 rows"))
        << pane.Screen();
    EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
  }
}

// The lines of a capture.
std::vector<std::string> CaptureRows(const std::string& capture) { return Lines(capture); }

// Row 25 of an 80 x 25 capture: empty, or only the colours' sequences of
// blanks.
bool BlankRow(const std::string& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\x1b') {
      i = row.find('m', i);
      if (i == std::string::npos) return false;
      continue;
    }
    if (row[i] != ' ') return false;
  }
  return true;
}

// The same keys typed on a terminal of 80 x 24 and on one of 80 x 25: at
// every step rows 1 to 24 are the same characters in the same colours, row
// 25 of the larger one stays blank, and the saved files are the same.
TEST_F(VescfgE2e, ATerminalOf80By24ShowsEveryScreenAs80By25ShowsItsFirst24Rows) {
  // Both edit the same control file, so that Program Info shows the same
  // path; each saves in turn at the end.
  Scratch other;
  Pane small(Work, Env, 80, 24);
  Pane full(other, Env, 80, 25);
  for (const Pane* pane : {&small, &full}) ASSERT_TRUE(pane->WaitFor(TitleLine)) << pane->Screen();
  struct Step {
    const char* Name;
    std::vector<std::string> Keys;
    std::string Shows;
  };
  const std::vector<Step> steps = {
      {"the File list", {}, "Save current configuration settings and exit"},
      {"Program Info", {"Down", "Down", "Down", "Enter"}, "Press Any Key to Continue"},
      {"back", {"x"}, "Display version information"},
      {"the address box", {"Right", "Down", "Down", "Enter"}, "Address"},
      {"its refusal", {"x", "Enter"}, "Not an address: kept 2:280/100"},
      {"the mailer list", {"Up", "Enter"}, "No Front End Mailer"},
      {"a colour picker", {"Escape", "Right", "Enter"}, "LightMagenta"},
      {"a colour list", {"Escape", "Up", "Enter"}, "Fax.SystemName"},
      {"a names box", {"Escape", "Right", "Enter"}, "ASCII bulletin filename"},
      {"the Toggles", {"Escape", "Right", "Enter"}, "RA to Mailer Import    YES"},
      {"the question", {"Escape"}, "Save changes? (Y/N)"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    for (const Pane* pane : {&small, &full}) {
      for (const std::string& key : step.Keys) {
        if (key == "Escape") {
          pane->Escape();
        } else {
          pane->Keys({key});
        }
      }
      ASSERT_TRUE(pane->WaitFor(step.Shows)) << pane->Screen();
    }
    // The screens settle: the same twice running.
    std::string shown24;
    std::string shown25;
    ASSERT_TRUE(small.WaitUntil([&] {
      shown24 = small.ColouredScreen();
      shown25 = full.ColouredScreen();
      std::vector<std::string> rows = CaptureRows(shown25);
      if (rows.size() > 24) rows.resize(24);
      return CaptureRows(shown24) == rows;
    }, 5s)) << "80 x 24:\n" << small.Screen() << "80 x 25:\n" << full.Screen();
    const std::vector<std::string> rows25 = CaptureRows(shown25);
    ASSERT_EQ(CaptureRows(shown24).size(), 24u);
    // Row 25 blank, or left out of the capture as a trailing blank row.
    ASSERT_GE(rows25.size(), 24u);
    EXPECT_TRUE(rows25.size() == 24 || (rows25.size() == 25 && BlankRow(rows25[24])))
        << rows25.back();
  }
  std::vector<std::string> saved;
  for (const Pane* pane : {&small, &full}) {
    pane->Keys({"y"});
    EXPECT_EQ(pane->ExitCode(), 0) << pane->Screen();
    ExpectTerminalGivenBack(*pane);
    saved.push_back(ReadFileBytes(Work.ControlFile()));
  }
  EXPECT_EQ(saved[0], saved[1]);
  EXPECT_EQ(LineOf(saved[0], "RA_To_Mailer_Import"), "RA_To_Mailer_Import         Yes");
}

TEST_F(VescfgE2e, WithoutATerminalItSaysSoOnStandardError) {
  const std::string out = (Work.Root / "out").string();
  const std::string err = (Work.Root / "err").string();
  const std::string command = "VESPERA=" + Quoted(Work.Home().string()) + " " +
                              Quoted(VESCFG_BIN) + " </dev/null >" + Quoted(out) + " 2>" +
                              Quoted(err) + "; echo $? >" + Quoted(out + ".rc");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::stoi(ReadFileBytes(out + ".rc")), 2);
  EXPECT_EQ(ReadFileBytes(out), "");
  EXPECT_NE(ReadFileBytes(err).find("needs a terminal"), std::string::npos) << ReadFileBytes(err);
  EXPECT_FALSE(fs::exists(Work.ControlFile()));
}

}  // namespace
