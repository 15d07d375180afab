// make_bench: builds the benchmark BBS under the directory given on the
// command line, for scripts/bench: a RemoteAccess system with a busy
// LASTCALL.BBS of today and a FrontDoor 2.20 single-line mailer whose
// inbound and outbound histories are years long.
//
//   <dir>/c/              drive C: (VESPERA_DRIVE_C)
//   <dir>/c/RA/           RemoteAccess: CONFIG.RA (RA=C:\RA)
//   <dir>/c/RA/SYS/       MODEM.RA, LASTCALL.BBS of today
//   <dir>/c/RA/TXT/       the bulletins
//   <dir>/c/FD/           FrontDoor: SETUP.FD (FD=C:\FD)
//   <dir>/c/FD/LOG/       INB1.HIS, OUTB1.HIS
//   <dir>/vespera/        VESPERA.CTL (VESPERA=<dir>/vespera)
//   <dir>/BENCH.TREE      written last: what the tree holds and the day its
//                         calls of today were written
//
// With --extra-files N the text-files and system directories each hold N
// more files besides (empty display files TXT/DSP<n>.ASC, empty SYS/MSG<n>.DAT),
// as the directories of a BBS that has run for years do: the run must not
// slow down with the size of the directories it works in.
//
// Each history holds a header, then calls of the last years in time order
// (about a thousand a day), then a few calls of today, the latest at the
// end, as a mailer appends them. The history records are streamed to the
// file in blocks; the whole history is never held in memory.
//
// A tree that is complete (BENCH.TREE names the same sizes and every file
// has its size) is reused. When its calls of today were written on an
// earlier day, only those are written again: LASTCALL.BBS and the last
// records of each history.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/host/clock.h"
#include "common/net_address.h"
#include "common/text.h"
#include "generator/bbs_call_record.h"
#include "generator/mailer_records.h"
#include "generator/ra_files.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"

namespace {

namespace fs = std::filesystem;

// Calls of today at the end of each history; two of them are the system's
// own entries (callers a caller-log import added), which are not listed.
constexpr std::int64_t TodayCalls = 25;
constexpr std::int64_t OwnEntryEvery = 12;
// Calls a day in the older part of a history.
constexpr std::int64_t CallsPerDay = 1000;
// Records written to a history file at once.
constexpr std::size_t BlockRecords = 4096;

const NetAddress OwnAddress{2, 250, 1, 0};

struct BenchSize {
  std::int64_t HistoryRecords = 1000000;  // each history, its header not counted
  std::int64_t LastCallRecords = 10000;
  std::int64_t ExtraFiles = 0;            // more files in each of TXT and SYS
};

struct BenchPaths {
  fs::path Root;
  fs::path DriveC;
  fs::path Ra;
  fs::path Sys;
  fs::path Txt;
  fs::path Fd;
  fs::path Log;
  fs::path Home;
  fs::path Stamp;
  fs::path Inbound;
  fs::path Outbound;
  fs::path LastCalls;
};

BenchPaths PathsOf(const fs::path& root) {
  BenchPaths p;
  p.Root = root;
  p.DriveC = root / "c";
  p.Ra = p.DriveC / "RA";
  p.Sys = p.Ra / "SYS";
  p.Txt = p.Ra / "TXT";
  p.Fd = p.DriveC / "FD";
  p.Log = p.Fd / "LOG";
  p.Home = root / "vespera";
  p.Stamp = root / "BENCH.TREE";
  p.Inbound = p.Log / "INB1.HIS";
  p.Outbound = p.Log / "OUTB1.HIS";
  p.LastCalls = p.Sys / "LASTCALL.BBS";
  return p;
}

std::string DayText(const DateTime& day) {
  return ZeroPadded(day.Year, 4) + "-" + ZeroPadded(day.Month, 2) + "-" + ZeroPadded(day.Day, 2);
}

// A small generator of varied numbers, the same on every build.
struct Mixer {
  std::uint64_t State = 0x9E3779B97F4A7C15u;
};

std::uint32_t NextNumber(Mixer& mixer) {
  mixer.State = mixer.State * 6364136223846793005u + 1442695040888963407u;
  return static_cast<std::uint32_t>(mixer.State >> 33);
}

template <typename Table>
const auto& Pick(Mixer& mixer, const Table& table) {
  return table[NextNumber(mixer) % std::size(table)];
}

// ---- the mailer's histories -------------------------------------------

constexpr std::string_view SystemNames[] = {
    "Hub 250 Mail Distribution Ctr.",  // 30 characters: the column's width
    "Fidonet Region 25 Echomail Hub", "The Lighthouse BBS", "Night Owl",
    "Crossroads Point System", "Amber Coast Online", "Northern Lights", "Tiny Point",
    "Deep Thought Data Systems", "Harbour Master", "Blue Ridge Express", "Satellite Link"};

constexpr std::string_view Locations[] = {
    "Gdansk, Poland", "Montreal, QC", "Muenchen, Germany", "Sevilla, Spain",
    "Chipping Norton, Oxfordshire", "Reykjavik", "Turku, Finland", "Springfield, IL"};

HistoryRecord OneMailCall(Mixer& mixer, const DateTime& start, bool ownEntry) {
  HistoryRecord call;
  call.Start = start;
  if (ownEntry) {
    call.Address = OwnAddress;
    call.SystemName = "Bench Caller";
  } else {
    call.Address.Zone = static_cast<std::uint16_t>(1 + NextNumber(mixer) % 4);
    call.Address.Net = static_cast<std::uint16_t>(100 + NextNumber(mixer) % 900);
    call.Address.Node = static_cast<std::uint16_t>(1 + NextNumber(mixer) % 500);
    call.Address.Point = NextNumber(mixer) % 5 == 0 ? static_cast<std::uint16_t>(1 + NextNumber(mixer) % 20) : 0;
    call.SystemName = std::string(Pick(mixer, SystemNames));
  }
  call.Location = std::string(Pick(mixer, Locations));
  call.Seconds = static_cast<std::uint16_t>(20 + NextNumber(mixer) % 900);
  call.Received = static_cast<std::int32_t>(NextNumber(mixer) % 3000000);
  call.Sent = static_cast<std::int32_t>(NextNumber(mixer) % 800000);
  return call;
}

DateTime AtSecond(JulianDay day, std::int64_t second) {
  DateTime at = JulianDayToDate(day);
  at.Hour = static_cast<std::uint16_t>(second / 3600);
  at.Min = static_cast<std::uint16_t>(second / 60 % 60);
  at.Sec = static_cast<std::uint16_t>(second % 60);
  return at;
}

// Start of the k-th of today's calls (0 first): spread from midnight to now.
DateTime TodayCallStart(const DateTime& now, std::int64_t k) {
  const std::int64_t sinceMidnight = now.Hour * 3600 + now.Min * 60 + now.Sec;
  return AtSecond(DateToJulianDay(now), sinceMidnight * (k + 1) / (TodayCalls + 1));
}

// Start of the i-th of the older calls (0 the oldest): evenly spread over
// the days before today.
DateTime OlderCallStart(const DateTime& now, std::int64_t i, std::int64_t older) {
  const std::int64_t days = std::max<std::int64_t>(1, older / CallsPerDay);
  const std::int64_t at = i * days * 86400 / std::max<std::int64_t>(1, older);
  return AtSecond(static_cast<JulianDay>(DateToJulianDay(now) - days + at / 86400), at % 86400);
}

struct RecordSink {
  std::ofstream& Out;
  std::vector<std::uint8_t> Block;
};

void Put(RecordSink& sink, const HistoryRecord& call) {
  const HistoryBytes bytes = EncodeHistoryRecord(call, HistoryLayout::Fd21x);
  sink.Block.insert(sink.Block.end(), bytes.begin(), bytes.end());
  if (sink.Block.size() >= BlockRecords * HistoryRecordSize) {
    sink.Out.write(reinterpret_cast<const char*>(sink.Block.data()),
                   static_cast<std::streamsize>(sink.Block.size()));
    sink.Block.clear();
  }
}

void Drain(RecordSink& sink) {
  sink.Out.write(reinterpret_cast<const char*>(sink.Block.data()),
                 static_cast<std::streamsize>(sink.Block.size()));
  sink.Block.clear();
}

std::int64_t OlderCalls(const BenchSize& size) {
  return std::max<std::int64_t>(0, size.HistoryRecords - TodayCalls);
}

void PutTodayCalls(RecordSink& sink, Mixer& mixer, const DateTime& now, const BenchSize& size) {
  for (std::int64_t k = OlderCalls(size); k < size.HistoryRecords; ++k) {
    const std::int64_t today = k - OlderCalls(size);
    Put(sink, OneMailCall(mixer, TodayCallStart(now, today), today % OwnEntryEvery == 5));
  }
}

void WriteHistory(const fs::path& file, std::uint64_t seed, const DateTime& now,
                  const BenchSize& size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  RecordSink sink{out, {}};
  sink.Block.reserve(BlockRecords * HistoryRecordSize);
  Mixer mixer{seed};
  HistoryRecord header;
  header.Start = OlderCallStart(now, 0, OlderCalls(size));
  Put(sink, header);
  const std::int64_t older = OlderCalls(size);
  for (std::int64_t i = 0; i < older; ++i) {
    Put(sink, OneMailCall(mixer, OlderCallStart(now, i, older), false));
  }
  PutTodayCalls(sink, mixer, now, size);
  Drain(sink);
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Writes today's calls over the last records of an existing history.
void RefreshHistory(const fs::path& file, std::uint64_t seed, const DateTime& now,
                    const BenchSize& size) {
  std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>((1 + OlderCalls(size)) * HistoryRecordSize));
  RecordSink sink{out, {}};
  Mixer mixer{seed};
  PutTodayCalls(sink, mixer, now, size);
  Drain(sink);
  out.close();
  if (!out) throw std::runtime_error("cannot rewrite " + file.string());
}

// ---- RemoteAccess -----------------------------------------------------

constexpr std::string_view FirstNames[] = {"Marta", "Ren\x82",   "J\x94rg", "Ana",   "Bartholomew",
                                           "Lee",   "Kristiina", "Tom",     "Sanne", "Oleksandr"};
constexpr std::string_view LastNames[] = {"Kowalska", "Dupr\x82",   "M\x81ller",  "Pe\xA4" "a",
                                          "Featherstonehaugh-Smythe", "Ng",  "Virtanen",
                                          "Baker",    "de Vries", "Kovalenko"};
constexpr std::string_view Towns[] = {"Gdansk, Poland", "Montr\x82" "al, QC", "M\x81nchen",
                                      "Sevilla, Espa\xA4" "a", "Chipping Norton, Oxfordshire",
                                      "Turku", "Springfield, IL", "Back Room"};
constexpr std::uint16_t Speeds[] = {0, 2400, 9600, 14400, 14400, 16800, 19200, 28800, 28800, 33600};

std::string ClockText(std::int64_t minute) {
  return ZeroPadded(static_cast<std::uint16_t>(minute / 60 % 24), 2) + ":" +
         ZeroPadded(static_cast<std::uint16_t>(minute % 60), 2);
}

std::vector<BbsCallRecord> TodaysCallers(const DateTime& now, const BenchSize& size) {
  Mixer mixer{7};
  const std::int64_t sinceMidnight = now.Hour * 60 + now.Min;
  std::vector<BbsCallRecord> calls;
  calls.reserve(static_cast<std::size_t>(size.LastCallRecords));
  for (std::int64_t i = 0; i < size.LastCallRecords; ++i) {
    BbsCallRecord call;
    call.Node = static_cast<std::uint8_t>(1 + NextNumber(mixer) % 4);
    call.Name = i % 97 == 3 ? std::string("Bench Sysop")
                            : std::string(Pick(mixer, FirstNames)) + " " +
                                  std::string(Pick(mixer, LastNames));
    call.Handle = i % 5 == 0 ? std::string("Handle ") + std::to_string(i % 50) : std::string();
    call.Location = std::string(Pick(mixer, Towns));
    call.Baud = Pick(mixer, Speeds);
    call.TimesCalled = static_cast<std::int32_t>(1 + NextNumber(mixer) % 5000);
    const std::int64_t logOn = sinceMidnight * i / std::max<std::int64_t>(1, size.LastCallRecords);
    call.LogOn = ClockText(logOn);
    call.LogOff = ClockText(std::min(sinceMidnight, logOn + NextNumber(mixer) % 45));
    call.Flags = i % 37 == 0 ? 1 : 0;
    calls.push_back(std::move(call));
  }
  return calls;
}

void WriteRemoteAccess(const BenchPaths& p, const DateTime& now, const BenchSize& size) {
  RaConfigFields config;
  config.SysopName = "Bench Sysop";
  config.SystemName = "The Benchmark BBS";
  config.SystemDir = "C:\\RA\\SYS\\";
  config.TextFilesDir = "C:\\RA\\TXT\\";
  config.Address = OwnAddress;
  WriteConfigRa(p.Ra, config);
  WriteModemRa(p.Sys, 57600);
  WriteLastCallBbs(p.Sys, TodaysCallers(now, size));
}

// ---- the control file and the stamp -----------------------------------

void WriteControlFile(const BenchPaths& p) {
  std::ofstream ctl(p.Home / "VESPERA.CTL", std::ios::binary | std::ios::trunc);
  ctl << "; Benchmark BBS: FrontDoor 2.20 on one line, every bulletin in all\r\n"
         "; three emulations. No imports, so the mailer's files stay as they are.\r\n"
         "MailerSoftware FD220\r\n"
         "MailerNodes 1\r\n"
         "SystemAddress 2:250/1\r\n"
         "MultiLine Yes\r\n"
         "RA_To_Mailer_Import No\r\n"
         "Fax_To_Mailer_Import No\r\n";
  if (!ctl) throw std::runtime_error("cannot write VESPERA.CTL");
}

// BENCH.TREE: the sizes, then "today " and the day of today's calls.
std::string StampSizes(const BenchSize& size) {
  return "history-records " + std::to_string(size.HistoryRecords) + "\nlastcall-records " +
         std::to_string(size.LastCallRecords) + "\nextra-files " +
         std::to_string(size.ExtraFiles) + "\ntoday ";
}

// The names of the n-th of the extra files (0 first) in TXT and in SYS.
std::string Numbered(const char* stem, std::int64_t n, const char* extension) {
  return stem + ZeroPadded(static_cast<std::int32_t>(n), 5) + extension;
}
fs::path ExtraText(const BenchPaths& p, std::int64_t n) { return p.Txt / Numbered("DSP", n, ".ASC"); }
fs::path ExtraSystem(const BenchPaths& p, std::int64_t n) { return p.Sys / Numbered("MSG", n, ".DAT"); }

void WriteExtraFiles(const BenchPaths& p, const BenchSize& size) {
  for (std::int64_t n = 0; n < size.ExtraFiles; ++n) {
    for (const fs::path& file : {ExtraText(p, n), ExtraSystem(p, n)}) {
      std::ofstream made(file, std::ios::binary | std::ios::trunc);
      if (!made) throw std::runtime_error("cannot write " + file.string());
    }
  }
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteStamp(const BenchPaths& p, const BenchSize& size, const DateTime& now) {
  std::ofstream stamp(p.Stamp, std::ios::binary | std::ios::trunc);
  stamp << StampSizes(size) << DayText(now) << "\n";
  stamp.close();
  if (!stamp) throw std::runtime_error("cannot write " + p.Stamp.string());
}

std::uintmax_t SizeOr0(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t bytes = fs::file_size(file, error);
  return error ? 0 : bytes;
}

// The day of the tree's calls of today when the tree is complete for
// `size`, else "".
std::string CompleteTreeDay(const BenchPaths& p, const BenchSize& size) {
  const std::string stamp = ReadText(p.Stamp);
  const std::string sizes = StampSizes(size);
  if (stamp.size() != sizes.size() + 11 || stamp.compare(0, sizes.size(), sizes) != 0) return "";
  const auto historyBytes = static_cast<std::uintmax_t>((1 + size.HistoryRecords) * HistoryRecordSize);
  if (SizeOr0(p.Inbound) != historyBytes || SizeOr0(p.Outbound) != historyBytes ||
      SizeOr0(p.LastCalls) != static_cast<std::uintmax_t>(size.LastCallRecords) * BbsCallRecordSize ||
      !fs::exists(p.Ra / "CONFIG.RA") || !fs::exists(p.Fd / "SETUP.FD") ||
      !fs::exists(p.Home / "VESPERA.CTL") || !fs::is_directory(p.Txt)) {
    return "";
  }
  if (size.ExtraFiles > 0 && (!fs::exists(ExtraText(p, size.ExtraFiles - 1)) ||
                              !fs::exists(ExtraSystem(p, size.ExtraFiles - 1)))) {
    return "";
  }
  return stamp.substr(sizes.size(), 10);
}

constexpr std::uint64_t InboundSeed = 1;
constexpr std::uint64_t OutboundSeed = 2;

void BuildTree(const BenchPaths& p, const BenchSize& size, const DateTime& now) {
  fs::remove_all(p.Root);
  for (const fs::path& dir : {p.Sys, p.Txt, p.Log, p.Home}) fs::create_directories(dir);
  WriteRemoteAccess(p, now, size);
  WriteMailerSetup(p.Fd, "FD220", "C:\\FD\\LOG\\");
  WriteHistory(p.Inbound, InboundSeed, now, size);
  WriteHistory(p.Outbound, OutboundSeed, now, size);
  WriteControlFile(p);
  WriteExtraFiles(p, size);
  WriteStamp(p, size, now);
}

void RefreshToday(const BenchPaths& p, const BenchSize& size, const DateTime& now) {
  fs::remove(p.Stamp);
  WriteLastCallBbs(p.Sys, TodaysCallers(now, size));
  RefreshHistory(p.Inbound, InboundSeed, now, size);
  RefreshHistory(p.Outbound, OutboundSeed, now, size);
  WriteStamp(p, size, now);
}

bool ReadCount(std::string_view text, std::int64_t least, std::int64_t& into) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < least ||
      value > std::numeric_limits<std::int32_t>::max() / 2) {
    return false;
  }
  into = value;
  return true;
}

int Usage() {
  std::cerr << "usage: make_bench <directory> [--history-records N] [--lastcall-records N]"
               " [--extra-files N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  BenchSize size;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    const bool read = option == "--history-records"  ? ReadCount(value, TodayCalls, size.HistoryRecords)
                      : option == "--lastcall-records" ? ReadCount(value, 1, size.LastCallRecords)
                      : option == "--extra-files"      ? ReadCount(value, 0, size.ExtraFiles) &&
                                                             size.ExtraFiles <= 99999
                                                       : false;
    if (!read) return Usage();
  }
  const BenchPaths paths = PathsOf(argv[1]);
  const DateTime now = CurrentDateTime();
  try {
    const std::string day = CompleteTreeDay(paths, size);
    if (day == DayText(now)) {
      std::cout << "bench tree reused: " << paths.Root.string() << "\n";
    } else if (!day.empty() && day < DayText(now)) {
      RefreshToday(paths, size, now);
      std::cout << "bench tree reused, today's calls written again: " << paths.Root.string()
                << "\n";
    } else {
      BuildTree(paths, size, now);
      std::cout << "bench tree built: " << paths.Root.string() << "\n";
    }
  } catch (const std::exception& error) {
    std::cerr << "make_bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
