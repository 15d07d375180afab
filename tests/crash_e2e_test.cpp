// The built generator stopped where it stands: killed outright before any
// one of the system calls of a run with both imports, ended by SIGTERM,
// SIGHUP or SIGINT midway, out of disk space while it appends to the
// mailer's history, or finding a last-call file that a crash cut short.
// Whatever the point, every bulletin is as it was or complete, the mailer's
// history holds whole records and each imported call at most once, the
// last-call file never names a call the history lacks, and the next run
// makes the whole import exactly once and leaves no temporary behind.
//
// The kills and the signals come from strace's fault injection
// (-e inject=CALL:signal=SIG:when=N): the signal is sent as the process
// enters the N-th call of that name, and N counts the calls of that name
// made by that one process. SIGKILL ends the process before the call does
// anything; a signal the program catches comes after the call.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "generator/mailer_records.h"
#include "tests/support/fault_tree.h"
#include "tests/support/held_child.h"
#include "tests/support/raw_file_io.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif
#else
constexpr bool SanitizedBuild = false;
#endif

// The calls lie minutes back on the same day, and each test runs within
// one day: it begins no earlier than this minute of the day, with this
// many seconds of the day still to come.
constexpr int EarliestMinute = 10;
constexpr int SecondsNeeded = 600;

// --- strace -------------------------------------------------------------------

// Why strace cannot be used here; empty when it can.
std::string WhyNoStrace() {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) {
    return "strace is not installed (scripts/lib/ensure-packages.sh installs it)";
  }
  if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    return "strace cannot trace a process here (ptrace is not permitted)";
  }
  return {};
}

// A run under strace. LeakSanitizer does not work in a traced process: a
// sanitized build is run without it.
ChildRun Traced(ChildRun run, std::vector<std::string> straceArgs) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  run.Env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  straceArgs.push_back(VesperaProgram());
  run.Args = std::move(straceArgs);
  return run;
}

// One system call of a traced run: its name, which one of that name it is
// (1 for the first), and the line strace wrote for it.
struct SystemCall {
  std::string Name;
  int Occurrence = 0;
  std::string Line;
};

// The calls of a trace written with -f -o: "<pid> <name>(...) = ...", the
// process (or thread) id padded with blanks to a width of its own.
// strace counts the calls of a name for each traced thread on its own, so
// a call's number is its number among the calls of its name on its thread:
// the N of when=N. Calls that have the same name and number on several
// threads are one kill point, listed where the first of them comes; an
// injection by that number stops whichever thread gets there first.
std::vector<SystemCall> ParseTrace(const std::string& trace) {
  std::vector<SystemCall> calls;
  std::map<std::string, std::map<std::string, int>> seen;  // thread, name: count
  std::set<std::pair<std::string, int>> listed;
  std::istringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t at = line.find(' ');
    if (at == std::string::npos) continue;
    const std::string thread = line.substr(0, at);
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) continue;
    std::size_t end = at;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) != 0 ||
                                 line[end] == '_')) {
      ++end;
    }
    if (end == at || end >= line.size() || line[end] != '(') continue;
    SystemCall call;
    call.Name = line.substr(at, end - at);
    int& count = seen[thread][call.Name];
    ++count;
    call.Occurrence = count;
    call.Line = line;
    if (!listed.insert({call.Name, call.Occurrence}).second) continue;
    calls.push_back(std::move(call));
  }
  return calls;
}

// The system calls of one run without failure on a system of its own (its
// text-files directory as TxtDir), with the host paths of the descriptors
// in their lines (-y).
struct Trace {
  std::vector<SystemCall> Calls;
  std::string TxtDir;
};

Trace TraceOneRun(const std::string& name, const FaultSystem& system) {
  const FaultTree tree(name + "_traced", system);
  const fs::path trace = tree.Tree.Root / "trace";
  const ChildResult result =
      RunChild("strace", Traced(tree.Run(), {"-f", "-qq", "-y", "-o", trace.string()}));
  EXPECT_EQ(result.ExitCode, 0) << result.Err;
  EXPECT_TRUE(result.Out.ends_with("All Done\n")) << result.Out;
  const std::string text = ReadFileBytes(trace);
  Trace traced{ParseTrace(text), tree.Tree.TxtDir.string()};
  EXPECT_GT(traced.Calls.size(), 100u) << "the trace begins:\n" << text.substr(0, 600);
  return traced;
}

// True when the first descriptor of the call is a file of the text-files
// directory that is none of the bulletins: a temporary, whatever its name.
bool OnTemporary(const SystemCall& call, const std::string& txtDir) {
  const std::size_t open = call.Line.find('<');
  if (open == std::string::npos || call.Line.compare(open + 1, txtDir.size() + 1, txtDir + "/") != 0) {
    return false;
  }
  const std::size_t nameAt = open + 1 + txtDir.size() + 1;
  const std::size_t close = call.Line.find('>', nameAt);
  if (close == std::string::npos) return false;
  const std::string name = call.Line.substr(nameAt, close - nameAt);
  const std::vector<std::string> bulletins = BulletinFiles();
  return std::find(bulletins.begin(), bulletins.end(), name) == bulletins.end();
}

// strace's arguments that send `signal` as the process enters `call`.
std::vector<std::string> SignalAt(const SystemCall& call, const std::string& signal) {
  return {"-f",
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=" + call.Name,
          "-e",
          "inject=" + call.Name + ":signal=" + signal + ":when=" + std::to_string(call.Occurrence)};
}

// --- what a run leaves ----------------------------------------------------------

// The mailer's files of a system before a run, and what each import adds.
struct ImportBytes {
  std::string LastCallBefore;
  std::string CallerLastCall;  // the last-call file after the caller import
  std::string FinalLastCall;   // ... and after the fax import
  std::string CallerRecord;    // the history record of the caller import
  std::string FaxRecord;       // ... and of the fax import
};

// Both imports made by runs without failure: one with the fax import off,
// one with it on.
ImportBytes ReferenceImports(const std::string& name, const FaultSystem& system) {
  ImportBytes bytes;
  FaultSystem callerOnly = system;
  callerOnly.FaxImport = false;
  const FaultTree caller(name + "_caller", callerOnly);
  const std::string historyBefore = ReadFileBytes(caller.Inbound);
  bytes.LastCallBefore = ReadFileBytes(caller.LastCall);
  EXPECT_EQ(RunVespera(caller.Run()).ExitCode, 0);
  bytes.CallerLastCall = ReadFileBytes(caller.LastCall);
  bytes.CallerRecord = ReadFileBytes(caller.Inbound).substr(historyBefore.size());

  const FaultTree both(name + "_both", system);
  const std::size_t before = ReadFileBytes(both.Inbound).size();
  EXPECT_EQ(RunVespera(both.Run()).ExitCode, 0);
  bytes.FinalLastCall = ReadFileBytes(both.LastCall);
  const std::string added = ReadFileBytes(both.Inbound).substr(before);
  EXPECT_EQ(added.size(), 2 * HistoryRecordSize);
  EXPECT_EQ(added.substr(0, bytes.CallerRecord.size()), bytes.CallerRecord);
  bytes.FaxRecord = added.substr(std::min(added.size(), HistoryRecordSize));
  EXPECT_EQ(bytes.CallerRecord.size(), HistoryRecordSize);
  EXPECT_EQ(bytes.FaxRecord.size(), HistoryRecordSize);
  EXPECT_NE(bytes.CallerLastCall, bytes.LastCallBefore);
  EXPECT_NE(bytes.FinalLastCall, bytes.CallerLastCall);
  return bytes;
}

bool IsTemporaryName(const std::string& name) {
  return name.starts_with(".vsp-") && name.ends_with(".tmp");
}

// What is wrong with the files of a system after a run that was stopped
// somewhere: every bulletin old or complete (a temporary may be left
// beside them when `temporariesAllowed`), the history the old one with
// whole records of the imports appended in order, each once, and the
// last-call file holding a call only once the history has it. Empty when
// nothing is.
std::string FaultsAfterStop(const FaultTree& tree, const std::string& historyBefore,
                            const ImportBytes& imports,
                            const std::map<std::string, std::string>& complete,
                            bool temporariesAllowed) {
  std::string faults;
  for (const std::string& name : EntryNames(tree.Tree.TxtDir)) {
    const bool bulletin = complete.count(name) == 1;
    if (!bulletin && !(temporariesAllowed && IsTemporaryName(name))) {
      faults += "unexpected entry " + name + " in the text-files directory; ";
    }
  }
  for (const auto& [name, bytes] : complete) {
    const std::string now = ReadFileBytes(tree.Tree.TxtDir / name);
    if (now != OldBytes(name) && now != bytes) {
      faults += name + " is neither old nor complete (" + std::to_string(now.size()) + " bytes); ";
    }
  }
  const std::string history = ReadFileBytes(tree.Inbound);
  int added = -1;
  for (const std::string& whole : {historyBefore, historyBefore + imports.CallerRecord,
                                   historyBefore + imports.CallerRecord + imports.FaxRecord}) {
    if (history == whole) added = (static_cast<int>(whole.size()) - static_cast<int>(historyBefore.size())) /
                                  static_cast<int>(HistoryRecordSize);
  }
  if (added < 0) {
    faults += "the history is not the old one with whole import records (" +
              std::to_string(history.size()) + " bytes); ";
  }
  const std::string lastCall = ReadFileBytes(tree.LastCall);
  const bool consistent =
      (lastCall == imports.LastCallBefore && (added == 0 || added == 1)) ||
      (lastCall == imports.CallerLastCall && (added == 1 || added == 2)) ||
      (lastCall == imports.FinalLastCall && added == 2);
  if (!consistent) {
    faults += "the last-call file (" + std::to_string(lastCall.size()) +
              " bytes) does not go with the history (" + std::to_string(added) +
              " records added); ";
  }
  return faults;
}

// What is wrong after a run without failure that follows a stopped one:
// both imports there exactly once, no temporary left.
std::string FaultsAfterRecovery(const FaultTree& tree, const ChildResult& result,
                                const std::string& historyBefore, const ImportBytes& imports) {
  std::string faults;
  if (result.ExitCode != 0 || !result.Err.empty() || !result.Out.ends_with("All Done\n")) {
    faults += "the next run ended with " + std::to_string(result.ExitCode) + ": " + result.Err + "; ";
  }
  if (ReadFileBytes(tree.Inbound) != historyBefore + imports.CallerRecord + imports.FaxRecord) {
    faults += "after the next run the history does not hold each import once; ";
  }
  if (ReadFileBytes(tree.LastCall) != imports.FinalLastCall) {
    faults += "after the next run the last-call file does not hold the last call; ";
  }
  if (EntryNames(tree.Tree.TxtDir) != BulletinFiles()) {
    faults += "after the next run the text-files directory holds more than the bulletins; ";
  }
  return faults;
}

// --- kills at every system call --------------------------------------------------

// The calls that can change a file or a directory, or a lock on one. Only
// these can make the files seen after a kill differ from those seen after
// a kill one call earlier.
bool MayChangeFiles(const SystemCall& call) {
  static const std::vector<std::string> changing = {
      "write",     "pwrite64", "writev",   "pwritev",  "rename",   "renameat", "renameat2",
      "unlink",    "unlinkat", "ftruncate", "truncate", "fsync",   "fdatasync", "close",
      "flock",     "fcntl",    "fchmod",   "fchmodat", "chmod",    "fchown",   "fchownat",
      "chown",     "mkdir",    "mkdirat",  "symlink",  "symlinkat", "link",    "linkat",
      "fallocate", "creat"};
  if (std::find(changing.begin(), changing.end(), call.Name) != changing.end()) return true;
  const bool opens = call.Name == "open" || call.Name == "openat" || call.Name == "openat2";
  return opens && (call.Line.find("O_CREAT") != std::string::npos ||
                   call.Line.find("O_TRUNC") != std::string::npos);
}

// Of the other calls, one in this many is a kill point too, so that a call
// wrongly taken for one that changes nothing would still be met.
constexpr std::size_t SampleStride = 16;

// The checks themselves: a trace line of a process id of any width is
// read, and each kind of damage a stopped run could leave is turned down.
TEST(Crashes, TheChecksTellWholeFilesFromDamagedOnes) {
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  const std::vector<SystemCall> parsed = ParseTrace(
      "123   openat(AT_FDCWD, \"x\", O_RDONLY) = 3\n"
      "4567890 close(3) = 0\n"
      "123   +++ exited with 0 +++\n"
      "123   openat(AT_FDCWD, \"y\", O_RDWR|O_CREAT, 0666) = 3\n"
      // Another thread's first openat and first close are the points met
      // already; its second close is one of its own.
      "124   openat(AT_FDCWD, \"z\", O_RDONLY) = 4\n"
      "124   close(4) = 0\n"
      "124   close(5) = 0\n");
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_EQ(parsed[3].Name, "close");
  EXPECT_EQ(parsed[3].Occurrence, 2);
  EXPECT_EQ(parsed[0].Name, "openat");
  EXPECT_EQ(parsed[1].Name, "close");
  EXPECT_EQ(parsed[2].Occurrence, 2);
  EXPECT_FALSE(MayChangeFiles(parsed[0]));
  EXPECT_TRUE(MayChangeFiles(parsed[1]));
  EXPECT_TRUE(MayChangeFiles(parsed[2]));

  const FaultSystem system = ImportSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const ImportBytes imports = ReferenceImports(TestName(), system);
  const struct {
    const char* Name;
    void (*Damage)(const FaultTree&, const ImportBytes&, const std::string& history);
  } damages[] = {
      {"a bulletin cut short",
       [](const FaultTree& tree, const ImportBytes&, const std::string&) {
         const std::string old = ReadFileBytes(tree.Tree.TxtDir / "VESPERA.ANS");
         WriteFileBytes(tree.Tree.TxtDir / "VESPERA.ANS", old.substr(0, old.size() / 2));
       }},
      {"an emptied bulletin",
       [](const FaultTree& tree, const ImportBytes&, const std::string&) {
         WriteFileBytes(tree.Tree.TxtDir / "FAXIN.AVT", "");
       }},
      {"a stray file", [](const FaultTree& tree, const ImportBytes&,
                          const std::string&) { WriteFileBytes(tree.Tree.TxtDir / "X.TMP", "x"); }},
      {"half a record in the history",
       [](const FaultTree& tree, const ImportBytes& bytes, const std::string& history) {
         WriteFileBytes(tree.Inbound, history + bytes.CallerRecord.substr(0, 50));
       }},
      {"the caller twice in the history",
       [](const FaultTree& tree, const ImportBytes& bytes, const std::string& history) {
         WriteFileBytes(tree.Inbound, history + bytes.CallerRecord + bytes.CallerRecord);
       }},
      {"a last-call file ahead of the history",
       [](const FaultTree& tree, const ImportBytes& bytes, const std::string& history) {
         WriteFileBytes(tree.Inbound, history + bytes.CallerRecord);
         WriteFileBytes(tree.LastCall, bytes.FinalLastCall);
       }},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.Name);
    const FaultTree tree(TestName(), system);
    const std::string history = ReadFileBytes(tree.Inbound);
    EXPECT_EQ(FaultsAfterStop(tree, history, imports, complete, false), "");
    damage.Damage(tree, imports, history);
    EXPECT_NE(FaultsAfterStop(tree, history, imports, complete, true), "");
  }
  // A temporary of ours is allowed beside the bulletins after a kill only.
  const FaultTree tree(TestName(), system);
  const std::string history = ReadFileBytes(tree.Inbound);
  WriteFileBytes(tree.Tree.TxtDir / ".vsp-1-abcdefABCDEF.tmp", "x");
  EXPECT_EQ(FaultsAfterStop(tree, history, imports, complete, true), "");
  EXPECT_NE(FaultsAfterStop(tree, history, imports, complete, false), "");
  EXPECT_NE(FaultsAfterRecovery(tree, RunVespera(tree.Run()), history, imports), "")
      << "the temporary of process 1, which is alive, stays";
}

// SIGKILL before each system call of a run that writes every bulletin and
// makes both imports, each kill on a system of its own, several at a time.
// After the kill every bulletin is old or complete, the history is the old
// one with whole import records, each at most once, and the last-call file
// is never ahead of the history (a temporary of the killed run may be
// left); the next run then has both imports exactly once and has removed
// the temporary.
TEST(Crashes, AKillBeforeAnySystemCallLeavesWholeFilesAndTheNextRunImportsOnce) {
  if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  const FaultSystem system = ImportSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const ImportBytes imports = ReferenceImports(TestName(), system);
  const std::vector<SystemCall> calls = TraceOneRun(TestName(), system).Calls;
  ASSERT_GT(calls.size(), 100u);
  ASSERT_EQ(calls.front().Name, "execve");

  // Every call of the run is a kill point (some 2,000, half a minute with
  // eight workers). A sanitized build makes more calls (its own start, its
  // shadow memory) and each traced run takes twice as long; there the
  // points are the calls that can change a file, a directory or a lock,
  // with one in SampleStride of the others: a kill before a call that
  // changes nothing leaves the files as a kill before the call after it
  // does, so these points reach every state of the files that the whole
  // set reaches.
  //
  // The first call, the exec of the program, is where the tracing begins:
  // nothing can be sent before it, and a kill there leaves the files as a
  // kill before the next call does.
  //
  // How often the threads of a run wait for one another (futex) depends on
  // the timing of the moment, and how often the allocator asks the host for
  // more memory (brk) on the lengths of the tree's paths, which differ from
  // tree to tree: such a call may not come again in the run that is to be
  // stopped before it, and it changes no file.
  std::vector<SystemCall> points;
  std::size_t others = 0;
  for (const SystemCall& call : std::vector<SystemCall>(calls.begin() + 1, calls.end())) {
    if (call.Name == "futex" || call.Name == "brk") continue;
    if (!SanitizedBuild || MayChangeFiles(call) || others++ % SampleStride == 0) {
      points.push_back(call);
    }
  }

  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const unsigned workers = std::min(8u, cores);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> killed{0};
  std::mutex lock;
  std::vector<std::string> failures;
  std::vector<std::string> missed;
  const auto began = SteadyClock::now();
  const std::string name = TestName();
  auto work = [&] {
    for (std::size_t i = next++; i < points.size(); i = next++) {
      const SystemCall& point = points[i];
      const FaultTree tree(name + "_" + std::to_string(i), system);
      const std::string historyBefore = ReadFileBytes(tree.Inbound);
      const ChildResult stopped = RunChild("strace", Traced(tree.Run(), SignalAt(point, "KILL")));
      std::string faults;
      if (stopped.ExitCode == 128 + SIGKILL) {
        ++killed;
      } else if (stopped.ExitCode == 0 && stopped.Out.ends_with("All Done\n")) {
        const std::lock_guard<std::mutex> held(lock);
        missed.push_back(point.Name + " #" + std::to_string(point.Occurrence));
      } else {
        faults += "the run ended with " + std::to_string(stopped.ExitCode) + ": " + stopped.Err +
                  "; ";
      }
      faults += FaultsAfterStop(tree, historyBefore, imports, complete, true);
      faults += FaultsAfterRecovery(tree, RunVespera(tree.Run()), historyBefore, imports);
      if (!faults.empty()) {
        const std::lock_guard<std::mutex> held(lock);
        failures.push_back("killed before " + point.Name + " #" +
                           std::to_string(point.Occurrence) + " (" + point.Line.substr(0, 160) +
                           "): " + faults);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
  for (std::thread& worker : pool) worker.join();
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
  std::cout << calls.size() << " system calls in the run, " << points.size() << " kill points ("
            << (SanitizedBuild ? "those that can change files and a sample" : "every call")
            << "), " << killed << " killed, " << workers << " workers, " << seconds << " s\n";


  EXPECT_TRUE(failures.empty()) << failures.size() << " kill points went wrong, the first:\n"
                                << (failures.empty() ? "" : failures.front());
  for (std::size_t i = 1; i < std::min<std::size_t>(failures.size(), 10); ++i) {
    ADD_FAILURE() << failures[i];
  }
  // A run makes the same calls each time: every point is met, bar the odd
  // call that a sanitized build makes a varying number of times.
  std::string notMet;
  for (std::size_t i = 0; i < std::min<std::size_t>(missed.size(), 10); ++i) {
    notMet += " " + missed[i];
  }
  EXPECT_GE(killed + (SanitizedBuild ? points.size() / 50 : 0), points.size())
      << "runs that ended normally before their kill point:" << notMet;
}

// --- the ending signals ---------------------------------------------------------

// SIGTERM, SIGHUP and SIGINT at three points of the run: as it puts its
// first bulletin in place, as it first writes into a temporary, and as it
// first flushes one. The run ends by the signal, no temporary is left, even
// without a later run, and every bulletin is old or complete.
TEST(Signals, AnEndingSignalMidRunLeavesNoTemporaryBehind) {
  if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  const FaultSystem system = ImportSystem();
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  const ImportBytes imports = ReferenceImports(TestName(), system);
  const Trace trace = TraceOneRun(TestName(), system);
  const std::vector<SystemCall>& calls = trace.Calls;

  const auto first = [&calls](const auto& wanted) -> const SystemCall* {
    for (const SystemCall& call : calls) {
      if (wanted(call)) return &call;
    }
    return nullptr;
  };
  const SystemCall* rename = first([](const SystemCall& call) {
    return call.Name == "rename" || call.Name == "renameat" || call.Name == "renameat2";
  });
  const SystemCall* write = first([&trace](const SystemCall& call) {
    return (call.Name == "write" || call.Name == "pwrite64") && OnTemporary(call, trace.TxtDir);
  });
  const SystemCall* fsync = first([&trace](const SystemCall& call) {
    return call.Name == "fsync" && OnTemporary(call, trace.TxtDir);
  });
  ASSERT_NE(rename, nullptr);
  ASSERT_NE(write, nullptr);
  ASSERT_NE(fsync, nullptr);
  const struct {
    const char* Name;
    int Number;
  } signals[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
  for (const SystemCall* point : {rename, write, fsync}) {
    for (const auto& signal : signals) {
      SCOPED_TRACE(std::string("SIG") + signal.Name + " at " + point->Line.substr(0, 120));
      const FaultTree tree(TestName(), system);
      const std::string historyBefore = ReadFileBytes(tree.Inbound);
      const ChildResult result =
          RunChild("strace", Traced(tree.Run(), SignalAt(*point, signal.Name)));
      EXPECT_EQ(result.ExitCode, 128 + signal.Number) << result.Err;
      EXPECT_EQ(FaultsAfterStop(tree, historyBefore, imports, complete, false), "");
      EXPECT_EQ(EntryNames(tree.Tree.TxtDir), BulletinFiles());
    }
  }
}

// --- the order of the flushes --------------------------------------------------

// The host path of the descriptor argument at `at` in a line written with
// -y ("5</srv/txt/x>"); empty when there is none.
std::string DescriptorPath(const std::string& line, std::size_t at = 0) {
  const std::size_t open = line.find('<', at);
  const std::size_t close = open == std::string::npos ? open : line.find('>', open);
  if (close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// The first quoted text at or after `at`.
std::string QuotedText(const std::string& line, std::size_t at = 0) {
  const std::size_t open = line.find('"', at);
  const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// A run that writes every bulletin and makes both imports, traced: each
// bulletin's temporary is on the disk (fsync) before it is renamed into
// the bulletin's place, and the text-files directory goes to the disk
// after the last of the renames into it, so that a machine that stops
// once the run has ended finds every bulletin complete, and one that stops
// before finds each old or complete.
TEST(Crashes, EachBulletinIsOnTheDiskBeforeItsRenameAndTheDirectoryAfterTheRenames) {
  if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  const Trace trace = TraceOneRun(TestName(), ImportSystem());
  std::set<std::string> flushed;
  std::vector<std::string> renamed;
  bool directoryFlushedAfterTheRenames = false;
  for (const SystemCall& call : trace.Calls) {
    if (call.Name == "fsync") {
      const std::string path = DescriptorPath(call.Line);
      flushed.insert(path);
      if (path == trace.TxtDir && !renamed.empty()) directoryFlushedAfterTheRenames = true;
    }
    if (call.Name == "renameat" || call.Name == "renameat2") {
      const std::string directory = DescriptorPath(call.Line);
      if (directory != trace.TxtDir) continue;
      const std::size_t afterFirst = call.Line.find('"');
      const std::string from = QuotedText(call.Line);
      const std::string to = QuotedText(call.Line, call.Line.find('"', afterFirst + 1) + 1);
      EXPECT_TRUE(flushed.count(directory + "/" + from) == 1)
          << to << " was put in place before its content was on the disk: " << call.Line;
      renamed.push_back(to);
      directoryFlushedAfterTheRenames = false;
    }
  }
  std::sort(renamed.begin(), renamed.end());
  EXPECT_EQ(renamed, BulletinFiles());
  EXPECT_TRUE(directoryFlushedAfterTheRenames)
      << "the text-files directory was not flushed after the last rename into it";
}

// --- the mailer appending meanwhile -------------------------------------------------

// The mailer appends a call to the inbound history (one whole record, and
// without a lock, as the writer of the concurrency test does) while the
// import has looked at the history's end and not yet written its record:
// the run is held at the entry of its write into the history (strace's
// delay_enter) while the record goes in. Both records are then in the
// history, whole, each once: the import's never takes the place of the
// mailer's.
TEST(MailerAppends, ARecordAppendedWhileTheImportWritesIsKept) {
  if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  FaultSystem system;
  system.Mailer = "FD220";
  system.LogOn = MinutesAgo(3);
  system.LogOff = MinutesAgo(2);
  const Trace trace = TraceOneRun(TestName(), system);
  const SystemCall* append = nullptr;
  for (const SystemCall& call : trace.Calls) {
    const bool writes = call.Name == "write" || call.Name == "pwrite64" ||
                        call.Name == "writev" || call.Name == "pwritev";
    if (writes && call.Line.find("/INB1.HIS>") != std::string::npos) {
      append = &call;
      break;
    }
  }
  ASSERT_NE(append, nullptr) << "the run never writes the inbound history";

  const FaultTree tree(TestName(), system);
  const std::string before = ReadFileBytes(tree.Inbound);
  HistoryRecord call;
  call.Start = CurrentDateTime();
  call.Address = {2, 250, 99, 0};
  call.SystemName = "Appended By The Mailer";
  call.Received = 4321;
  const HistoryBytes encoded = EncodeHistoryRecord(call, HistoryLayoutOf("FD220"));
  const std::string mailer(encoded.begin(), encoded.end());

  ChildRun run = Traced(tree.Run(), {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + append->Name,
                                     "-e",
                                     "inject=" + append->Name + ":delay_enter=2000000:when=" +
                                         std::to_string(append->Occurrence)});
  StartGate gate;
  HeldChild held = HoldChild("strace", run, gate);
  ASSERT_GT(held.Pid, 0);
  ASSERT_TRUE(gate.Open(1));
  // The run says it adds the caller just before it opens the history: the
  // record goes in once it has had time to reach its write.
  const auto deadline = SteadyClock::now() + std::chrono::seconds(20);
  while (ReadFileBytes(held.Capture / "out").find("Adding last RA Caller") == std::string::npos &&
         SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(StillRunning(held)) << "the run was not held at its write";
  ASSERT_TRUE(AppendInWrites(tree.Inbound, mailer, 0, {}));
  const ChildResult result = FinishChild(held, std::chrono::seconds(60));
  EXPECT_EQ(result.ExitCode, 0) << result.Err;

  const std::string after = ReadFileBytes(tree.Inbound);
  ASSERT_EQ(after.size(), before.size() + 2 * HistoryRecordSize);
  EXPECT_TRUE(after.substr(0, before.size()) == before);
  int mailers = 0;
  int imports = 0;
  for (const HistoryRecord& record : ReadHistoryFile(tree.Inbound, HistoryLayoutOf("FD220"))) {
    if (record.SystemName == "Appended By The Mailer") ++mailers;
    if (record.SystemName == "Caller Number 2 [14400]") ++imports;
  }
  EXPECT_EQ(mailers, 1) << "the mailer's record";
  EXPECT_EQ(imports, 1) << "the imported record";
  EXPECT_EQ(ReadLastCallFile(tree.LastCall).Last.Name, "Caller Number 2 [14400]");
}

// --- a full disk in the import ----------------------------------------------------

// The history is too large to grow (a file-size limit fails the write the
// way a full disk does, with the SIGXFSZ that a limit raises ignored): the
// limit at its end, or half a record beyond it, so that half the record
// could be written. The run fails, the history keeps its bytes (a record
// cut short is cut back off), the last-call file is untouched; the next run
// without the limit imports the call once.
TEST(DiskFull, AHistoryThatCannotGrowKeepsItsBytesAndTheNextRunImportsOnce) {
  if (std::system("command -v prlimit >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "prlimit is not installed (util-linux)";
  }
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  FaultSystem system;
  system.Mailer = "FD220";
  system.LogOn = MinutesAgo(3);
  system.LogOff = MinutesAgo(2);
  const std::map<std::string, std::string> complete = CompleteBulletins(TestName(), system);
  for (const std::size_t beyond : {std::size_t{0}, HistoryRecordSize / 2}) {
    SCOPED_TRACE(std::to_string(beyond) + " bytes may be written beyond the history's end");
    const FaultTree tree(TestName(), system);
    // Calls of yesterday, which no bulletin shows, before today's: the
    // history is larger than any bulletin, and the bulletins stay as they
    // would be without them.
    const DateTime yesterday = JulianDayToDate(DateToJulianDay(CurrentDateTime()) - 1);
    const HistoryLayout layout = HistoryLayoutOf("FD220");
    const std::vector<HistoryRecord> today = ReadHistoryFile(tree.Inbound, layout);
    ASSERT_EQ(today.size(), 2u);
    std::vector<HistoryRecord> calls;
    for (int n = 0; n < 40; ++n) {
      HistoryRecord call;
      call.Start = yesterday;
      call.Start.Hour = static_cast<std::uint16_t>(n / 4);
      call.Address = {2, 250, static_cast<std::uint16_t>(300 + n), 0};
      call.SystemName = "Yesterday's Caller " + std::to_string(n);
      calls.push_back(call);
    }
    calls.push_back(today[1]);
    WriteHistoryFile(tree.Inbound, layout, today[0].Start, calls);
    const std::string history = ReadFileBytes(tree.Inbound);
    const std::string lastCall = ReadFileBytes(tree.LastCall);
    for (const auto& [name, bytes] : complete) {
      ASSERT_LT(bytes.size(), history.size()) << name << " would not fit under the limit";
    }

    ChildRun limited = tree.Run();
    limited.Args = {"-c", "trap '' XFSZ; exec prlimit --fsize=\"$1\" \"$0\"", VesperaProgram(),
                    std::to_string(history.size() + beyond)};
    const ChildResult result = RunChild("/bin/sh", limited);
    ExpectRunTimeError(result, "101", DiskWriteError);
    EXPECT_TRUE(result.Err.find("File : " + tree.Inbound.string()) != std::string::npos)
        << result.Err;
    EXPECT_TRUE(ReadFileBytes(tree.Inbound) == history) << "the history changed";
    EXPECT_EQ(ReadFileBytes(tree.LastCall), lastCall);
    ExpectBulletins(tree.Tree.TxtDir, AllComplete, complete);

    const ChildResult next = RunVespera(tree.Run());
    EXPECT_EQ(next.ExitCode, 0) << next.Err;
    const std::string after = ReadFileBytes(tree.Inbound);
    ASSERT_EQ(after.size(), history.size() + HistoryRecordSize);
    EXPECT_TRUE(after.substr(0, history.size()) == history);
    const std::vector<HistoryRecord> records = ReadHistoryFile(tree.Inbound, layout);
    EXPECT_EQ(records.back().SystemName, "Caller Number 2 [14400]");
    EXPECT_EQ(ReadLastCallFile(tree.LastCall).Last.Name, "Caller Number 2 [14400]");
  }
}

// --- a last-call file cut short ----------------------------------------------------

// A last-call file of no bytes, or of one byte less than its record (a
// crash while the mailer wrote it): it holds no call, the import rewrites
// it whole with the caller, and the history gets the call once.
TEST(ShortLastCallFile, IsRewrittenWholeWithTheCall) {
  StayWithinOneDay(SecondsNeeded, EarliestMinute);
  FaultSystem system;
  system.Mailer = "FD220";
  system.LogOn = MinutesAgo(3);
  system.LogOff = MinutesAgo(2);
  for (const std::size_t size : {std::size_t{0}, LastCallRecordSize - 1}) {
    SCOPED_TRACE(std::to_string(size) + " bytes");
    const FaultTree tree(TestName(), system);
    WriteFileBytes(tree.LastCall, ReadFileBytes(tree.LastCall).substr(0, size));
    const std::string history = ReadFileBytes(tree.Inbound);

    const ChildResult result = RunVespera(tree.Run());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_TRUE(result.Out.find("Adding last RA Caller to Caller Log\n") != std::string::npos)
        << result.Out;
    ASSERT_EQ(fs::file_size(tree.LastCall), LastCallRecordSize);
    EXPECT_EQ(ReadLastCallFile(tree.LastCall).Last.Name, "Caller Number 2 [14400]");
    const std::string after = ReadFileBytes(tree.Inbound);
    ASSERT_EQ(after.size(), history.size() + HistoryRecordSize);
    EXPECT_TRUE(after.substr(0, history.size()) == history);
    int calls = 0;
    for (const HistoryRecord& record : ReadHistoryFile(tree.Inbound, HistoryLayoutOf("FD220"))) {
      if (record.SystemName == "Caller Number 2 [14400]") ++calls;
    }
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
