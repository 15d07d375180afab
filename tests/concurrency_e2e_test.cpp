// The built generator run again and again on a live system: while it runs,
// a writer process plays the BBS and the mailer, appending callers to
// LASTCALL.BBS (half of them in two writes, so that a run may find half a
// record at the end) and calls to both mail histories of mailer line 1
// (line 2 has a history of its own that does not change), and a reader
// process plays a BBS node that keeps showing every bulletin. The caller
// import is on, so the runs themselves append to the inbound history that
// the writer appends to.
//
// What "complete" means for a bulletin that a node reads at any moment: the
// whole file of the run before or of the run going on, never empty (no run
// here writes an empty bulletin, though each empties four of them first):
//   - the callers bulletin: the heading, one whole row for each of the
//     first n calls the writer appended, in order (no row of a record that
//     was not yet whole, none left out, none twice), the statistics that
//     count those n, and the footer with its Ctrl-A and CR LF;
//   - the mail bulletins: the sections of both mailer lines, one after the
//     other: line 1's with the first n calls as above, then line 2's with
//     its fixed calls;
//   - since the sources only grow, n never goes back from one read of a
//     file to the next;
//   - the fax bulletins, from logs that do not change: exactly as the first
//     run wrote them.
// Anything else (a part of the old or of the new content, a mail bulletin
// with one line's section only) is a partial bulletin.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/host/clock.h"
#include "generator/bbs_call_record.h"
#include "generator/mailer_records.h"
#include "tests/support/bbs_tree.h"
#include "tests/support/bulletin_spelling.h"
#include "tests/support/forked_child.h"
#include "tests/support/raw_file_io.h"
#include "tests/support/fax_fixture.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"
#include "tests/support/time_of_day.h"
#include "tests/support/vespera_child.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// The runs end after MinimumRuns, or at a time limit, whichever comes
// first; a run count below MinimumRuns at the limit fails the test. A run
// flushes each of its bulletins and the mailer's files to the disk, so on a
// machine busy with other work (the whole suite run in parallel, the
// sanitizers' pass, tests that write hundreds of megabytes) a run takes many
// times what it takes on an idle one, and a fixed limit may come first.
// The limit scales with the machine: TimeFactor times what MinimumRuns runs
// take at the pace of the first run (made on the small start files before
// the writer and the reader begin), within LeastTimeLimit and MostTimeLimit.
constexpr int MinimumRuns = 200;
constexpr int TimeFactor = 10;
constexpr std::chrono::seconds LeastTimeLimit{170};
constexpr std::chrono::seconds MostTimeLimit{480};
// The writer stops adding records at this count, so that the sources (and
// with them the runs) do not grow without bound.
constexpr int MostRecords = 2500;
constexpr auto BurstPause = std::chrono::milliseconds(40);
constexpr auto SplitPause = std::chrono::microseconds(300);
constexpr std::size_t ReadPiece = 256;

const std::string CallersTitle = "Todays Callers to The Night Owl BBS";
const std::string InboundTitle = "Todays Inbound Mail To The Night Owl BBS";
const std::string OutboundTitle = "Todays Outbound Mail From The Night Owl BBS";
const NetAddress OwnAddress{2, 250, 1, 0};

std::string Digits5(int n) {
  std::string text = std::to_string(n);
  return std::string(text.size() < 5 ? 5 - text.size() : 0, '0') + text;
}

// Two letters that follow from the sequence number: a record put together
// from the bytes of two records does not carry the letters of either.
std::string CheckLetters(int n) {
  return {static_cast<char>('A' + (n * 7 + 3) % 26), static_cast<char>('A' + (n * 13 + 5) % 26)};
}

std::string Tagged(const std::string& word, int n) {
  return word + " " + Digits5(n) + " " + CheckLetters(n);
}

std::string TwoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string WithThousands(std::int64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// The log-on times of the callers climb slowly from `FirstMinute` up to the
// minute the test began, never later, so that the import finds a later
// call now and then and every call is of today.
struct CallPlan {
  int FirstMinute = 0;
  int Span = 0;
};

std::string LogOnOf(const CallPlan& plan, int n) {
  const int minute = plan.FirstMinute + std::min(n / 4, plan.Span);
  return TwoDigits(minute / 60) + ":" + TwoDigits(minute % 60);
}

BbsCallRecord CallerRecord(const CallPlan& plan, int n) {
  BbsCallRecord call;
  call.Node = 1;
  call.Name = Tagged("Caller", n);
  call.Location = Tagged("Town", n);
  call.Baud = 14400;
  call.TimesCalled = 2 + n % 97;
  call.LogOn = LogOnOf(plan, n);
  call.LogOff = call.LogOn;
  return call;
}

std::string CallerBytes(const CallPlan& plan, int n) {
  const BbsCallBytes bytes = EncodeBbsCallRecord(CallerRecord(plan, n));
  return {bytes.begin(), bytes.end()};
}

enum class Direction { Inbound, Outbound };

// The mailer: FrontDoor 2.20, with history files of its own per line.
const HistoryLayout MailLayout = HistoryLayoutOf("FD220");

// The n-th mail call of a direction, dated on `day`.
HistoryRecord MailRecord(Direction direction, int n, const DateTime& day) {
  HistoryRecord call;
  call.Start = day;
  call.Start.Hour = static_cast<std::uint16_t>(n / 60 % 24);
  call.Start.Min = static_cast<std::uint16_t>(n % 60);
  call.Start.Sec = 0;
  call.Address = {2, 250, static_cast<std::uint16_t>(100 + n % 900), 0};
  call.SystemName = Tagged(direction == Direction::Inbound ? "Inbound" : "Outbound", n);
  call.Location = "Far Away";
  call.Seconds = 60;
  call.Received = 1000 + 37 * n;
  call.Sent = 5 * n;
  return call;
}

std::string MailBytes(Direction direction, int n, const DateTime& day) {
  const HistoryBytes bytes = EncodeHistoryRecord(MailRecord(direction, n, day), MailLayout);
  return {bytes.begin(), bytes.end()};
}

// --- the bulletins a run writes, spelled per emulation ----------------------

void SpellCallersHead(Spelling& s) { CallersHead(s, CallersTitle, false); }

void SpellCallerRow(Spelling& s, const CallPlan& plan, int n) {
  const BbsCallRecord call = CallerRecord(plan, n);
  Fore(s, 15);
  Left(s, call.Name, 26);
  Fore(s, 9);
  Right(s, "14400", 5);
  Text(s, "  ");
  Fore(s, 10);
  Right(s, std::to_string(call.TimesCalled), 5);
  Text(s, "  ");
  Fore(s, 15);
  Left(s, call.LogOn, 8);
  Fore(s, 15);
  Left(s, call.LogOff, 7);
  Fore(s, 14);
  Text(s, call.Location);
  End(s);
}

// After the rows: every call was at 14400, so one statistics line counts
// them all.
void SpellCallersTail(Spelling& s, int rows) {
  End(s);
  if (rows > 0) {
    Fore(s, 13);
    Text(s, "Calls at:");
    End(s);
    Fore(s, 9);
    Left(s, "14400 Baud", 11);
    Fore(s, 15);
    Text(s, ": ");
    Fore(s, 10);
    Right(s, std::to_string(rows), 3);
    Fore(s, 15);
    Text(s, " : ");
    Fore(s, 12);
    Left(s, std::string(50, '\xDC'), 50);
    Fore(s, 15);
    Text(s, " : ");
    Fore(s, 9);
    Text(s, "100.0");
    Fore(s, 15);
    Text(s, "%");
    End(s);
  }
  End(s);
  FooterLine(s, true);
}

void SpellMailRow(Spelling& s, Direction direction, int n) {
  const HistoryRecord call = MailRecord(direction, n, DateTime{});
  Fore(s, 9);
  Left(s, RightSpaces(std::to_string(call.Start.Hour), 2) + ":" + TwoDigits(call.Start.Min), 6);
  Fore(s, 15);
  Left(s, call.SystemName, 32);
  Fore(s, 10);
  Text(s, RightSpaces(WithThousands(call.Received), 9) + "  ");
  Fore(s, 10);
  Text(s, RightSpaces(WithThousands(call.Sent), 9) + "  ");
  Fore(s, 13);
  Text(s, "2:250/" + std::to_string(call.Address.Node));
  End(s);
}

void SpellMailTail(Spelling& s, int rows) {
  if (rows == 0) End(s);
  End(s);
  FooterLine(s, true);
}

// Calls in the history of mailer line 2, which the writer leaves alone.
constexpr int SecondLineMails = 2;

// After line 1's section: line 2's whole section.
void SpellSecondLine(Spelling& s, Direction direction, const std::string& title) {
  MailHead(s, title);
  for (int n = 0; n < SecondLineMails; ++n) SpellMailRow(s, direction, n);
  SpellMailTail(s, SecondLineMails);
}

// --- what a node may see ----------------------------------------------------

enum class Kind { Callers, Inbound, Outbound, FaxIn, FaxOut };

struct Bulletin {
  std::string Name;  // file name in the text-files directory
  Kind What = Kind::Callers;
  Emulation E = Emulation::Ascii;
  std::string Reference;  // the fax bulletins: their content
};

struct Verdict {
  std::string Fault;  // empty: the content is complete
  bool Empty = false;
  int Rows = 0;
};

// Matches head, rows 0, 1, ... and the tail for that many rows, exactly.
template <typename Head, typename Row, typename Tail>
Verdict MatchRows(const std::string& bytes, Emulation e, Head head, Row row, Tail tail) {
  Verdict verdict;
  Spelling s;
  s.E = e;
  head(s);
  if (bytes.compare(0, s.Bytes.size(), s.Bytes) != 0) {
    verdict.Fault = "the heading is not whole";
    return verdict;
  }
  std::size_t at = s.Bytes.size();
  for (;;) {
    Spelling next = s;
    next.Bytes.clear();
    row(next, verdict.Rows);
    if (bytes.compare(at, next.Bytes.size(), next.Bytes) != 0) break;
    at += next.Bytes.size();
    s = next;
    ++verdict.Rows;
  }
  s.Bytes.clear();
  tail(s, verdict.Rows);
  if (bytes.compare(at, std::string::npos, s.Bytes) != 0) {
    verdict.Fault = "after " + std::to_string(verdict.Rows) + " whole rows come " +
                    std::to_string(bytes.size() - at) +
                    " bytes that are neither the next row nor the end";
  }
  return verdict;
}

Verdict Judge(const Bulletin& bulletin, const CallPlan& plan, const std::string& bytes) {
  Verdict verdict;
  if (bytes.empty()) {
    verdict.Empty = true;
    verdict.Fault = "empty, though every run gives it content";
    return verdict;
  }
  switch (bulletin.What) {
    case Kind::Callers:
      return MatchRows(
          bytes, bulletin.E, SpellCallersHead,
          [&plan](Spelling& s, int n) { SpellCallerRow(s, plan, n); }, SpellCallersTail);
    case Kind::Inbound:
    case Kind::Outbound: {
      const Direction direction =
          bulletin.What == Kind::Inbound ? Direction::Inbound : Direction::Outbound;
      const std::string& title = direction == Direction::Inbound ? InboundTitle : OutboundTitle;
      return MatchRows(
          bytes, bulletin.E, [&title](Spelling& s) { MailHead(s, title); },
          [direction](Spelling& s, int n) { SpellMailRow(s, direction, n); },
          [direction, &title](Spelling& s, int rows) {
            SpellMailTail(s, rows);
            SpellSecondLine(s, direction, title);
          });
    }
    case Kind::FaxIn:
    case Kind::FaxOut:
      if (bytes != bulletin.Reference) {
        verdict.Fault = std::to_string(bytes.size()) + " bytes that differ from its " +
                        std::to_string(bulletin.Reference.size()) + " bytes";
      }
      return verdict;
  }
  return verdict;
}

std::vector<Bulletin> AllBulletins() {
  const struct {
    const char* Base;
    Kind What;
  } kinds[] = {{"VESPERA", Kind::Callers},
               {"INBOUND", Kind::Inbound},
               {"OUTBOUND", Kind::Outbound},
               {"FAXIN", Kind::FaxIn},
               {"FAXOUT", Kind::FaxOut}};
  const struct {
    const char* Extension;
    Emulation E;
  } emulations[] = {
      {".ASC", Emulation::Ascii}, {".ANS", Emulation::Ansi}, {".AVT", Emulation::Avatar}};
  std::vector<Bulletin> all;
  for (const auto& kind : kinds) {
    for (const auto& emulation : emulations) {
      all.push_back({std::string(kind.Base) + emulation.Extension, kind.What, emulation.E, {}});
    }
  }
  return all;
}

// --- the processes ----------------------------------------------------------

struct Paths {
  fs::path LastCalls;  // LASTCALL.BBS
  fs::path Inbound;    // INBOUND.HIS
  fs::path Outbound;   // OUTBOUND.HIS
  fs::path TxtDir;
  fs::path Stop;  // made by the test when the processes are to end
  fs::path WriterReport;
  fs::path ReaderReport;
};

struct WriterStart {
  int Callers = 0;  // records already in LASTCALL.BBS
  int Mails = 0;    // records already in each history, after its header
};

// The BBS and the mailer: bursts of one to three callers and one call in
// each history until told to stop. Every second caller record is written in
// two parts, split at a random byte. Reports the counts written.
int RunWriter(const Paths& paths, const CallPlan& plan, WriterStart counts) {
  std::mt19937 random(20261222);
  bool ok = true;
  while (ok && !fs::exists(paths.Stop)) {
    const int burst = 1 + static_cast<int>(random() % 3);
    for (int i = 0; ok && i < burst && counts.Callers < MostRecords; ++i) {
      const std::size_t split =
          counts.Callers % 2 == 1 ? 1 + random() % (BbsCallRecordSize - 1) : 0;
      ok = AppendInWrites(paths.LastCalls, CallerBytes(plan, counts.Callers), split, SplitPause);
      if (ok) ++counts.Callers;
    }
    if (ok && counts.Mails < MostRecords) {
      const DateTime today = CurrentDateTime();
      ok = AppendInWrites(paths.Inbound, MailBytes(Direction::Inbound, counts.Mails, today), 0,
                          {}) &&
           AppendInWrites(paths.Outbound, MailBytes(Direction::Outbound, counts.Mails, today), 0,
                          {});
      if (ok) ++counts.Mails;
    }
    std::this_thread::sleep_for(BurstPause);
  }
  std::ofstream report(paths.WriterReport);
  report << counts.Callers << ' ' << counts.Mails << ' ' << (ok ? "ok" : "write-failed") << '\n';
  return ok ? 0 : 1;
}

struct Tally {
  long Reads = 0;
  long Empty = 0;
  int MostRows = 0;
};

// The BBS node: reads every bulletin in turn, over and over, until told to
// stop, and judges each content it saw. Reports per file what it saw and
// every fault; the content of the first faults is kept beside the report.
int RunReader(const Paths& paths, const CallPlan& plan, const std::vector<Bulletin>& bulletins) {
  std::map<std::string, Tally> tallies;
  std::vector<std::string> faults;
  long passes = 0;
  while (!fs::exists(paths.Stop)) {
    for (const Bulletin& bulletin : bulletins) {
      Tally& tally = tallies[bulletin.Name];
      const std::optional<std::string> bytes =
          ReadInPieces(paths.TxtDir / bulletin.Name, ReadPiece);
      ++tally.Reads;
      std::string fault;
      int rows = 0;
      if (!bytes) {
        fault = "could not be opened or read";
      } else {
        const Verdict verdict = Judge(bulletin, plan, *bytes);
        fault = verdict.Fault;
        rows = verdict.Rows;
        if (verdict.Empty) ++tally.Empty;
        if (fault.empty() && !verdict.Empty && rows < tally.MostRows) {
          fault = std::to_string(rows) + " rows after " + std::to_string(tally.MostRows) +
                  " had been seen";
        }
        if (fault.empty()) tally.MostRows = std::max(tally.MostRows, rows);
      }
      if (!fault.empty()) {
        if (faults.size() < 5 && bytes) {
          WriteFileBytes(paths.ReaderReport.parent_path() /
                             ("seen" + std::to_string(faults.size()) + "-" + bulletin.Name),
                         *bytes);
        }
        if (faults.size() < 50) faults.push_back(bulletin.Name + ": " + fault);
      }
    }
    ++passes;
  }
  std::ofstream report(paths.ReaderReport);
  report << "passes " << passes << '\n';
  for (const auto& [name, tally] : tallies) {
    report << name << " reads " << tally.Reads << " empty " << tally.Empty << " most-rows "
           << tally.MostRows << '\n';
  }
  for (const std::string& fault : faults) report << "FAULT " << fault << '\n';
  return faults.empty() ? 0 : 1;
}

// --- the test ---------------------------------------------------------------

class Concurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mail calls and faxes are dated by the day they are written on: the
    // whole test takes place on one day.
    StayWithinOneDay(static_cast<int>(MostTimeLimit.count()) + 60);
    Tree = MakeBbsTree("concurrency");
    const fs::path fdDir = Tree.DriveC / "FD";
    const fs::path logDir = fdDir / "LOG";
    const fs::path faxDir = Tree.DriveC / "BGFAX";
    fs::create_directories(logDir);
    fs::create_directories(faxDir);
    Files.LastCalls = Tree.SysDir / "LASTCALL.BBS";
    Files.Inbound = logDir / "INB1.HIS";
    Files.Outbound = logDir / "OUTB1.HIS";
    Files.TxtDir = Tree.TxtDir;
    Files.Stop = Tree.Root / "stop";
    Files.WriterReport = Tree.Root / "reports" / "writer.txt";
    Files.ReaderReport = Tree.Root / "reports" / "reader.txt";
    fs::create_directories(Files.WriterReport.parent_path());

    const DateTime now = CurrentDateTime();
    const int minute = now.Hour * 60 + now.Min;
    Plan.Span = std::min(minute, 600);
    Plan.FirstMinute = minute - Plan.Span;

    std::vector<BbsCallRecord> callers;
    for (int n = 0; n < Start.Callers; ++n) callers.push_back(CallerRecord(Plan, n));
    WriteLastCallBbs(Tree.SysDir, callers);
    WriteMailerSetup(fdDir, "FD220", "C:\\FD\\LOG\\");
    for (Direction direction : {Direction::Inbound, Direction::Outbound}) {
      const bool inbound = direction == Direction::Inbound;
      std::vector<HistoryRecord> mails;
      for (int n = 0; n < Start.Mails; ++n) mails.push_back(MailRecord(direction, n, now));
      WriteHistoryFile(inbound ? Files.Inbound : Files.Outbound, MailLayout, now, mails);
      mails.clear();
      for (int n = 0; n < SecondLineMails; ++n) mails.push_back(MailRecord(direction, n, now));
      WriteHistoryFile(logDir / (inbound ? "INB2.HIS" : "OUTB2.HIS"), MailLayout, now, mails);
    }
    LastCallRecord stored;
    stored.Last.Name = "An Older Caller";
    stored.Last.Start = 1;
    WriteLastCallFile(logDir / "LASTC1.FD", stored);
    WriteFileBytes(faxDir / "FAXIN.LOG", FaxLine("RECEIVED FROM", now));
    WriteFileBytes(faxDir / "FAXOUT.LOG", FaxLine("SENT TO", now));
    WriteControlFile(Tree,
                     "MailerSoftware FD220\n"
                     "MailerNodes 2\n"
                     "SystemAddress 2:250/1\n"
                     "RA_To_Mailer_Import Yes\n");
    Run = BbsRun(Tree);
    Run.Env["FD"] = "C:\\FD";
    Run.Env["BGFAX"] = "C:\\BGFAX";
  }

  void TearDown() override {
    WriteFileBytes(Files.Stop, "stop\n");
    WaitForChild(Writer);
    WaitForChild(Reader);
    if (HasFailure()) {
      std::cout << "the system and the reports are kept in " << Tree.Root << "\n";
    } else {
      RemoveBbsTree(Tree);
    }
  }

  // One run of the generator, which must end normally.
  bool RunOnce(int number, int& imports) {
    const ChildResult result = RunVespera(Run);
    const bool done = result.Out.size() >= 9 && result.Out.ends_with("All Done\n");
    EXPECT_EQ(result.ExitCode, 0) << "run " << number << "\n" << result.Out << result.Err;
    EXPECT_EQ(result.Err, "") << "run " << number;
    EXPECT_TRUE(done) << "run " << number << "\n" << result.Out;
    if (result.Out.find("Adding last RA Caller to Caller Log") != std::string::npos) ++imports;
    return result.ExitCode == 0 && result.Err.empty() && done;
  }

  BbsTree Tree;
  Paths Files;
  CallPlan Plan;
  WriterStart Start{3, 2};
  ChildRun Run;
  ForkedChild Writer;
  ForkedChild Reader;
};

std::string ReadReport(const fs::path& file) {
  return fs::exists(file) ? ReadFileBytes(file) : "(no report from " + file.string() + ")";
}

// The history files after the writer has stopped: the header, then the
// writer's calls, all of them, whole and in order, and in the inbound one
// besides them only whole records of the import (this system's address,
// a caller's name with its speed mark).
void ExpectHistory(const fs::path& file, Direction direction, int written, const CallPlan& plan,
                   int& imported) {
  ASSERT_EQ(fs::file_size(file) % HistoryRecordSize, 0u) << file;
  const std::vector<HistoryRecord> records = ReadHistoryFile(file, MailLayout);
  ASSERT_FALSE(records.empty()) << file;
  int next = 0;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const HistoryRecord& record = records[i];
    if (record.Address == OwnAddress && direction == Direction::Inbound) {
      bool known = false;
      for (int n = 0; n < MostRecords && !known; ++n) {
        known = record.SystemName == CallerRecord(plan, n).Name + " [14400]";
      }
      EXPECT_TRUE(known) << file << " record " << i << ": " << record.SystemName;
      ++imported;
      continue;
    }
    const HistoryRecord expected = MailRecord(direction, next, DateTime{});
    EXPECT_EQ(record.SystemName, expected.SystemName) << file << " record " << i;
    EXPECT_EQ(record.Address, expected.Address) << file << " record " << i;
    EXPECT_EQ(record.Received, expected.Received) << file << " record " << i;
    EXPECT_EQ(record.Sent, expected.Sent) << file << " record " << i;
    if (record.SystemName != expected.SystemName) return;
    ++next;
  }
  EXPECT_EQ(next, written) << file << ": calls of the writer lost";
}

// The checker itself: it takes what a run wrote, with the number of rows
// the sources held, and turns down every shortened or altered content.
TEST_F(Concurrency, CheckerKnowsWholeFromPartial) {
  ASSERT_TRUE([&] {
    int imports = 0;
    return RunOnce(0, imports);
  }());
  for (Bulletin bulletin : AllBulletins()) {
    const std::string bytes = ReadFileBytes(Tree.TxtDir / bulletin.Name);
    if (bulletin.What == Kind::FaxIn || bulletin.What == Kind::FaxOut) bulletin.Reference = bytes;
    const Verdict whole = Judge(bulletin, Plan, bytes);
    EXPECT_EQ(whole.Fault, "") << bulletin.Name;
    EXPECT_FALSE(whole.Empty) << bulletin.Name;
    const int rows = bulletin.What == Kind::Callers ? Start.Callers
                     : bulletin.What == Kind::Inbound || bulletin.What == Kind::Outbound
                         ? Start.Mails
                         : 0;
    EXPECT_EQ(whole.Rows, rows) << bulletin.Name;
    // Cut anywhere, or one byte changed, it is partial.
    for (std::size_t cut : {std::size_t{1}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
      EXPECT_NE(Judge(bulletin, Plan, bytes.substr(0, cut)).Fault, "")
          << bulletin.Name << " " << cut;
    }
    std::string altered = bytes;
    altered[bytes.size() * 2 / 3] ^= 0x01;
    EXPECT_NE(Judge(bulletin, Plan, altered).Fault, "") << bulletin.Name;
    if (bulletin.What == Kind::Inbound || bulletin.What == Kind::Outbound) {
      // Line 1's whole section without line 2's is a partial bulletin.
      const Direction direction =
          bulletin.What == Kind::Inbound ? Direction::Inbound : Direction::Outbound;
      Spelling first;
      first.E = bulletin.E;
      MailHead(first, direction == Direction::Inbound ? InboundTitle : OutboundTitle);
      for (int n = 0; n < Start.Mails; ++n) SpellMailRow(first, direction, n);
      SpellMailTail(first, Start.Mails);
      ASSERT_LT(first.Bytes.size(), bytes.size()) << bulletin.Name;
      EXPECT_EQ(bytes.substr(0, first.Bytes.size()), first.Bytes) << bulletin.Name;
      EXPECT_NE(Judge(bulletin, Plan, first.Bytes).Fault, "") << bulletin.Name;
    }
  }
}

// 200 runs while the BBS, the mailer and a node work on the same
// files: every run ends normally, no node ever sees a partial bulletin, and
// the sources hold every record whole afterwards.
TEST_F(Concurrency, RunsWhileTheBbsAndTheMailerWork) {
  int imports = 0;
  const SteadyClock::time_point first = SteadyClock::now();
  ASSERT_TRUE(RunOnce(0, imports));
  const auto pace = SteadyClock::now() - first;
  const auto timeLimit = std::clamp(
      std::chrono::duration_cast<std::chrono::seconds>(pace * MinimumRuns * TimeFactor),
      LeastTimeLimit, MostTimeLimit);
  std::vector<Bulletin> bulletins = AllBulletins();
  for (Bulletin& bulletin : bulletins) {
    if (bulletin.What == Kind::FaxIn || bulletin.What == Kind::FaxOut) {
      bulletin.Reference = ReadFileBytes(Tree.TxtDir / bulletin.Name);
      ASSERT_FALSE(bulletin.Reference.empty()) << bulletin.Name;
    }
  }

  const Paths files = Files;
  const CallPlan plan = Plan;
  const WriterStart start = Start;
  Writer = StartChild([&files, plan, start] { return RunWriter(files, plan, start); });
  ASSERT_GT(Writer.Pid, 0);
  Reader = StartChild([&files, plan, &bulletins] { return RunReader(files, plan, bulletins); });
  ASSERT_GT(Reader.Pid, 0);

  const SteadyClock::time_point began = SteadyClock::now();
  int runs = 0;
  bool ok = true;
  auto slowest = SteadyClock::duration::zero();
  while (ok && (runs < MinimumRuns) && SteadyClock::now() - began < timeLimit) {
    const SteadyClock::time_point start = SteadyClock::now();
    ok = RunOnce(++runs, imports);
    slowest = std::max(slowest, SteadyClock::now() - start);
  }
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();

  WriteFileBytes(Files.Stop, "stop\n");
  const int writerEnd = WaitForChild(Writer);
  const int readerEnd = WaitForChild(Reader);
  const std::string writerReport = ReadReport(Files.WriterReport);
  const std::string readerReport = ReadReport(Files.ReaderReport);
  const auto milliseconds = [](SteadyClock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  std::cout << runs << " runs in " << seconds << " s (limit " << timeLimit.count()
            << " s; the first run " << milliseconds(pace) << " ms, the slowest "
            << milliseconds(slowest) << " ms), " << imports << " with an import\n"
            << "writer: " << writerReport << readerReport;

  EXPECT_TRUE(ok) << "run " << runs << " failed";
  EXPECT_GE(runs, MinimumRuns) << "the time limit came first";
  EXPECT_EQ(writerEnd, 0) << "see the writer's report above";
  EXPECT_EQ(readerEnd, 0) << "see the faults in the reader's report above";
  EXPECT_GT(imports, 0);

  int callers = 0;
  int mails = 0;
  std::istringstream(writerReport) >> callers >> mails;
  ASSERT_GT(callers, Start.Callers) << writerReport;
  ASSERT_GT(mails, Start.Mails) << writerReport;

  // LASTCALL.BBS holds the writer's callers, whole and in order.
  const std::string lastCalls = ReadFileBytes(Files.LastCalls);
  ASSERT_EQ(lastCalls.size(), static_cast<std::size_t>(callers) * BbsCallRecordSize);
  for (int n = 0; n < callers; ++n) {
    ASSERT_EQ(lastCalls.substr(static_cast<std::size_t>(n) * BbsCallRecordSize, BbsCallRecordSize),
              CallerBytes(Plan, n))
        << "caller " << n;
  }
  int imported = 0;
  ExpectHistory(Files.Inbound, Direction::Inbound, mails, Plan, imported);
  EXPECT_EQ(imported, imports) << "imported records in INBOUND.HIS";
  int none = 0;
  ExpectHistory(Files.Outbound, Direction::Outbound, mails, Plan, none);
  EXPECT_EQ(none, 0);

  // The bulletins of the last run are complete, and no staged content was
  // left behind beside them.
  for (const Bulletin& bulletin : bulletins) {
    const Verdict last = Judge(bulletin, Plan, ReadFileBytes(Tree.TxtDir / bulletin.Name));
    EXPECT_EQ(last.Fault, "") << bulletin.Name;
    EXPECT_FALSE(last.Empty) << bulletin.Name;
  }
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(Tree.TxtDir)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, bulletins.size());
}

}  // namespace
