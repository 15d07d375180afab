// The built programs on a terminal, ended by each signal that ends them
// (EndingSignals, common/host/program_signals.h), at a moment when they
// hold the terminal: vescfg in its alternate screen with the keyboard raw,
// in the middle of a save; the generator with its banner drawn, its
// bulletins staged in temporaries and the first being put in place;
// vesview waiting for Enter at a Ctrl-A with the keyboard raw. The programs
// that save are held in that moment by the shim in front of their C
// library (tests/preload/host_faults.cpp), which holds the rename of one
// file for good. Each program gives the terminal back, leaves no temporary
// behind and ends with 128 + the signal's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/host/program_signals.h"
#include "common/host/terminal_caps.h"
#include "common/host/terminal_paint.h"
#include "tests/support/fault_tree.h"
#include "tests/support/file_bytes.h"
#include "tests/support/host_faults.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/shown_state.h"
#include "tests/support/temp_tree.h"
#include "tests/support/terminal_child.h"
#include "tests/support/test_name.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Term = "xterm-256color";

TerminalCaps CapsOfTerm() {
  const ScopedVariable term("TERM", Term);
  const ScopedVariable colours("COLORTERM", std::nullopt);
  const std::optional<TerminalCaps> caps = TerminalCapsFromEnvironment();
  return caps ? *caps : AnsiTerminalCaps();
}

std::string Named(int signal) {
  return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

// The text the bytes paint, in the order painted: every control sequence
// (a cursor move among them) stands for a space, and every run of spaces
// is one.
std::string PaintedWords(const std::string& out) {
  std::string text;
  for (std::size_t at = 0; at < out.size(); ++at) {
    char ch = out[at];
    if (ch == '\x1b' && at + 1 < out.size()) {
      if (out[at + 1] == '[') {
        at += 2;
        while (at < out.size() && (out[at] < 0x40 || out[at] > 0x7e)) ++at;
      } else {
        at += out[at + 1] == '(' ? 2 : 1;
      }
      ch = ' ';
    }
    if (ch == ' ' && (text.empty() || text.back() == ' ')) continue;
    text.push_back(ch);
  }
  return text;
}

// Our temporaries anywhere under dir.
std::vector<std::string> TemporariesUnder(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".vsp-") && name.ends_with(".tmp")) found.push_back(entry.path().string());
  }
  return found;
}

// The shim that holds the rename onto `name`; the file `held` appears once
// the program is there.
void HoldRenameOf(ChildRun& run, const std::string& name, const fs::path& held) {
  WithHostFaults(run);
  run.Env["VESPERA_HOLD_RENAME"] = name;
  run.Env["VESPERA_HELD"] = held.string();
}

bool AppearsWithin(const fs::path& file, TerminalChild& child, std::chrono::milliseconds limit) {
  return child.ReadUntil([&file](const std::string&) { return fs::exists(file); }, limit);
}

// The program has ended by the signal and the terminal is its own again:
// the bytes that give it back came last (the alternate screen left, the
// cursor shown, the attributes reset) and the keyboard has its mode back.
void ExpectEndedAndGivenBack(TerminalChild& child, int signal, const std::string& restore) {
  const ChildEnd end = child.WaitForEnd();
  EXPECT_EQ(Described(end), "exit " + std::to_string(128 + signal));
  const ShownState shown = ShownAfter(child.Output(), CapsOfTerm());
  EXPECT_FALSE(shown.Alternate) << "left in the alternate screen";
  EXPECT_TRUE(shown.CursorShown) << "the cursor left hidden";
  EXPECT_TRUE(child.Output().ends_with(restore)) << "the terminal's bytes not given back last";
  EXPECT_TRUE(child.ModeAsBefore()) << "the keyboard's mode not back";
}

TEST(SignalsOnATerminal, VescfgInTheMiddleOfASave) {
  const TerminalCaps caps = CapsOfTerm();
  const std::string restore = TerminalResetBytes(caps) + caps.LeaveAlternate;
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE(Named(signal));
    TempTree scratch("signals_vescfg");
    const fs::path home = scratch.Root / "home";
    fs::create_directories(home);
    ChildRun run;
    run.WorkDir = scratch.Root;
    run.Env["VESPERA"] = home.string();
    HoldRenameOf(run, "VESPERA.CTL", scratch.Root / "held");
    TerminalChild vescfg(VESCFG_BIN, run, Term);
    ASSERT_TRUE(vescfg.ReadUntilShown("ave current configuration settings and exit"))
        << vescfg.Output();
    vescfg.Type("\r");  // Save & Exit, held as the file is put in place
    ASSERT_TRUE(AppearsWithin(scratch.Root / "held", vescfg, 20s)) << vescfg.Output();
    ASSERT_EQ(TemporariesUnder(home).size(), 1u) << "the saved file's temporary";
    ASSERT_TRUE(vescfg.Raw());
    ASSERT_TRUE(vescfg.Send(signal));
    ExpectEndedAndGivenBack(vescfg, signal, restore);
    EXPECT_EQ(TemporariesUnder(home), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(home / "VESPERA.CTL")) << "nothing saved";
  }
}

TEST(SignalsOnATerminal, TheGeneratorsBannerWhileItPutsItsBulletinsInPlace) {
  const TerminalCaps caps = CapsOfTerm();
  const std::string restore = TerminalResetBytes(caps);
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE(Named(signal));
    const FaultTree fault(TestName());
    ChildRun run = fault.Run();
    HoldRenameOf(run, "VESPERA.ASC", fault.Tree.Root / "held");
    TerminalChild vespera(VESPERA_BIN, run, Term);
    ASSERT_TRUE(AppearsWithin(fault.Tree.Root / "held", vespera, 30s)) << vespera.Output();
    ASSERT_FALSE(TemporariesUnder(fault.Tree.TxtDir).empty()) << "the staged bulletins";
    ASSERT_TRUE(vespera.ReadUntilShown(" v0.29 ")) << "the banner drawn: " << vespera.Output();
    ASSERT_TRUE(vespera.Send(signal));
    ExpectEndedAndGivenBack(vespera, signal, restore);
    EXPECT_EQ(TemporariesUnder(fault.Tree.Root), std::vector<std::string>{});
    EXPECT_EQ(EntryNames(fault.Tree.TxtDir), BulletinFiles());
    ExpectEachOldOrComplete(fault.Tree.TxtDir, complete);
  }
}

TEST(SignalsOnATerminal, VesviewWaitingForEnter) {
  for (const int signal : EndingSignals()) {
    SCOPED_TRACE(Named(signal));
    TempTree scratch("signals_vesview");
    WriteFileBytes(scratch.Root / "PAGES.ASC", "one\r\n\x01two\r\n");
    ChildRun run;
    run.WorkDir = scratch.Root;
    run.Args = {"PAGES.ASC"};
    TerminalChild vesview(VESVIEW_BIN, run, Term);
    ASSERT_TRUE(vesview.ReadUntil([&vesview](const std::string& out) {
      return out.find("one") != std::string::npos && vesview.Raw();
    })) << vesview.Output();
    ASSERT_TRUE(vesview.Send(signal));
    const ChildEnd end = vesview.WaitForEnd();
    EXPECT_EQ(Described(end), "exit " + std::to_string(128 + signal));
    EXPECT_TRUE(vesview.ModeAsBefore()) << "the keyboard's mode not back";
    EXPECT_EQ(vesview.Output().find("two"), std::string::npos) << "ended at the wait";
    EXPECT_EQ(TemporariesUnder(scratch.Root), std::vector<std::string>{});
  }
}

// A SIGPIPE that the parent ignores (as a service manager does) stays
// ignored: the generator goes on, and another signal still ends it.
TEST(SignalsOnATerminal, ASignalTheGeneratorIsStartedToIgnoreStaysIgnored) {
  const FaultTree fault(TestName());
  ChildRun run = fault.Run();
  HoldRenameOf(run, "VESPERA.ASC", fault.Tree.Root / "held");
  TerminalChild vespera(VESPERA_BIN, run, Term, {SIGPIPE, SIGUSR1});
  ASSERT_TRUE(AppearsWithin(fault.Tree.Root / "held", vespera, 30s)) << vespera.Output();
  ASSERT_TRUE(vespera.Send(SIGPIPE));
  ASSERT_TRUE(vespera.Send(SIGUSR1));
  EXPECT_FALSE(vespera.WaitForEnd(300ms).Ended) << "ended by an ignored signal";
  ASSERT_TRUE(vespera.Send(SIGTERM));
  ExpectEndedAndGivenBack(vespera, SIGTERM, TerminalResetBytes(CapsOfTerm()));
  EXPECT_EQ(TemporariesUnder(fault.Tree.Root), std::vector<std::string>{});
}

// A host that has no thread to spare for the banner's repaints: the run
// does not begin; the failure is reported on the screen and the program
// ends with 255, the terminal given back.
TEST(SignalsOnATerminal, ARepaintThreadThatCannotStartIsARunTimeFailure) {
  const FaultTree fault(TestName());
  ChildRun run = fault.Run();
  WithHostFaults(run);
  run.Env["VESPERA_FAULT_THREADS"] = "1";
  TerminalChild vespera(VESPERA_BIN, run, Term);
  const ChildEnd end = vespera.WaitForEnd();
  EXPECT_EQ(Described(end), "exit 255");
  const std::string words = PaintedWords(vespera.Output());
  EXPECT_NE(words.find("Runtime Error : 008 at "), std::string::npos) << words;
  EXPECT_NE(words.find("Error Description : DOS Error - Not Enough MEMORY !"), std::string::npos)
      << words;
  const ShownState shown = ShownAfter(vespera.Output(), CapsOfTerm());
  EXPECT_TRUE(shown.CursorShown);
  EXPECT_TRUE(vespera.ModeAsBefore());
  ExpectBulletins(fault.Tree.TxtDir, NothingTouched);
}

// The generator under cron, its progress lines going into a pipe whose
// reader has gone: the writes fail, the run does its work all the same,
// and its exit code is the run's.
TEST(BrokenPipe, TheGeneratorWhoseProgressReaderHasGoneFinishesItsRun) {
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName());
  const FaultTree fault(TestName());
  const ExecLine line(VESPERA_BIN, fault.Run());
  const std::string errors = (fault.Tree.Root / "errors").string();
  const std::string dir = fault.Run().WorkDir.string();
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(progress[0]);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::dup2(progress[1], 1) < 0 || err < 0 || ::dup2(err, 2) < 0) ::_exit(120);
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(121);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(line.Argv[0], line.Argv.data(), line.Envp.data());
    ::_exit(127);
  }
  ::close(progress[0]);  // nobody reads the progress lines
  ::close(progress[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(errors);
  ExpectBulletins(fault.Tree.TxtDir, AllComplete, complete);
  EXPECT_EQ(TemporariesUnder(fault.Tree.Root), std::vector<std::string>{});
}

}  // namespace
