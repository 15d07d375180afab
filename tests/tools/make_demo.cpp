// make_demo: builds a small demonstration BBS for scripts/demo, and shows
// the mailer's caller log of it.
//
//   make_demo <dir>               builds the BBS in <dir> (what was there goes)
//   make_demo --caller-log <dir>  one line per mailer line: its last-call file
//                                 and its inbound history
//
//   <dir>/c/          drive C: (VESPERA_DRIVE_C)
//   <dir>/c/RA/       RemoteAccess: CONFIG.RA (RA=C:\RA)
//   <dir>/c/RA/SYS/   its system directory: MODEM.RA, LASTCALL.BBS of today
//   <dir>/c/RA/TXT/   its text files, where the bulletins go
//   <dir>/c/FD/       FrontDoor 2.20 with two lines: SETUP.FD (FD=C:\FD)
//   <dir>/c/FD/LOG/   its history directory: INB1.HIS, OUTB1.HIS, INB2.HIS,
//                     OUTB2.HIS of yesterday and today, LASTC1.FD and
//                     LASTC2.FD of yesterday
//   <dir>/c/BGFAX/    BGFAX: FAXIN.LOG, FAXOUT.LOG of yesterday and today
//                     (BGFAX=C:\BGFAX)
//   <dir>/vespera/    VESPERA.CTL (VESPERA=<dir>/vespera)
//
// Each product the demo shows has a function of its own below. Texts are
// code page 437; the caller-log lines are printed as UTF-8.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/date_time.h"
#include "common/host/clock.h"
#include "common/net_address.h"
#include "generator/bbs_call_record.h"
#include "generator/mailer_files.h"
#include "generator/mailer_records.h"
#include "generator/ra_files.h"
#include "tests/support/mailer_fixture.h"
#include "tests/support/ra_fixture.h"

namespace {

namespace fs = std::filesystem;

// This system's own network address: in CONFIG.RA, in VESPERA.CTL, and on
// every call that the import adds to the mailer's caller log.
const NetAddress OwnAddress{2, 250, 10, 0};
const char* const OwnAddressText = "2:250/10";

const char* const MailerVersion = "FD220";
constexpr int MailerLines = 2;

DateTime At(DateTime day, std::uint16_t hour, std::uint16_t min) {
  day.Hour = hour;
  day.Min = min;
  day.Sec = 0;
  return day;
}

DateTime Today() { return At(CurrentDateTime(), 0, 0); }

DateTime DaysBefore(const DateTime& day, int days) {
  return JulianDayToDate(DateToJulianDay(day) - days);
}

// Today's callers, in the order they called. The last one that the
// bulletin lists (Marta Kowalska on line 2) is the caller the import adds.
std::vector<BbsCallRecord> DemoCallers() {
  return {
      BbsCall(1, "Gordon Whitfield", 0, 2417, "00:12", "00:58", "Sysop's Console"),  // the sysop
      BbsCall(2, "Marta Kowalska", 14400, 312, "06:45", "07:02", "Gdansk, Poland"),
      BbsCall(1, "Ren\x82 Dupr\x82", 28800, 88, "08:10", "08:31", "Montr\x82" "al, QC"),
      // first call
      BbsCall(2, "J\x94rg M\x81ller", 9600, 1, "09:03", "09:15", "M\x81nchen, Germany"),
      BbsCall(1, "Shadow Walker", 2400, 45, "11:20", "11:22", "Unknown", 1),  // hidden user
      BbsCall(2, "Bartholomew Featherstonehaugh", 16800, 1503, "12:40", "13:35",
              "Chipping Norton, Oxfordshire"),
      BbsCall(1, "Local Tester", 0, 7, "14:00", "14:05", "Back Room"),
      BbsCall(2, "Ana Pe\xA4" "a", 14400, 1, "16:30", "16:52", "Sevilla, Espa\xA4" "a"),
      BbsCall(2, "Marta Kowalska", 14400, 313, "19:05", "19:40", "Gdansk, Poland"),
  };
}

void MakeRemoteAccess(const fs::path& driveC) {
  const fs::path ra = driveC / "RA";
  fs::create_directories(ra / "SYS");
  fs::create_directories(ra / "TXT");
  RaConfigFields config;
  config.SysopName = "Gordon Whitfield";
  config.SystemName = "The Lighthouse BBS";
  config.SystemDir = "C:\\RA\\SYS\\";
  config.TextFilesDir = "C:\\RA\\TXT\\";
  config.Address = OwnAddress;
  WriteConfigRa(ra, config);
  WriteModemRa(ra / "SYS", 57600);
  WriteLastCallBbs(ra / "SYS", DemoCallers());  // written now: today's callers
}

HistoryRecord MailCall(const DateTime& start, NetAddress address, std::string system,
                       std::string location, std::int32_t received, std::int32_t sent,
                       std::uint16_t seconds) {
  HistoryRecord record;
  record.Start = start;
  record.Address = address;
  record.SystemName = std::move(system);
  record.Location = std::move(location);
  record.Received = received;
  record.Sent = sent;
  record.Seconds = seconds;
  return record;
}

// The systems the mailer exchanges mail with.
const NetAddress Hub{2, 250, 0, 0};
const NetAddress Harbour{2, 250, 77, 0};
const NetAddress KalmarPoint{2, 250, 31, 2};
const NetAddress Baltic{2, 480, 12, 0};
const NetAddress OceanDrive{1, 167, 110, 0};

CallerBlock Caller(const DateTime& start, std::string name, std::string location) {
  CallerBlock block;
  block.Name = std::move(name);
  block.Location = std::move(location);
  block.Address = OwnAddress;
  block.Start = DateTimeToUnix(start);
  return block;
}

// FrontDoor 2.20 on two lines. Each history holds calls of yesterday (not
// listed) and of today; line 1's inbound history also holds a caller that an
// earlier run imported, under this system's own address (not listed
// either). The last-call files hold yesterday's imports, older than any
// call of today, so that the run's imports replace them.
void MakeFrontDoor(const fs::path& driveC) {
  const fs::path fd = driveC / "FD";
  const fs::path log = fd / "LOG";
  fs::create_directories(log);
  WriteMailerSetup(fd, MailerVersion, "C:\\FD\\LOG\\");

  const DateTime today = Today();
  const DateTime yesterday = DaysBefore(today, 1);
  const DateTime installed = DaysBefore(today, 200);  // the header records
  const HistoryLayout layout = HistoryLayoutOf(MailerVersion);
  const auto history = [&](HistoryFileKind kind, int node, std::vector<HistoryRecord> calls) {
    WriteHistoryFile(log / HistoryFileName(MailerVersion, kind, static_cast<std::uint8_t>(node)),
                     layout, installed, calls);
  };
  history(InboundHistory, 1,
          {MailCall(At(yesterday, 21, 14), Hub, "North Sea Hub", "Aberdeen, Scotland", 184220,
                    12044, 95),
           MailCall(At(yesterday, 23, 58), Harbour, "Harbour Lights BBS", "Hull, England", 9812,
                    2210, 31),
           MailCall(At(today, 0, 3), Harbour, "Harbour Lights BBS", "Hull, England", 23577, 4096,
                    44),
           MailCall(At(today, 8, 10), OwnAddress, "Ren\x82 Dupr\x82 [28800]",
                    "Montr\x82" "al, QC", 0, 0, 1260),
           MailCall(At(today, 9, 5), Hub, "North Sea Hub", "Aberdeen, Scotland", 1284551, 20488,
                    402),
           MailCall(At(today, 13, 47), KalmarPoint, "Kalmar Point", "Kalmar, Sweden", 512, 73901,
                    28)});
  history(OutboundHistory, 1,
          {MailCall(At(yesterday, 22, 0), Hub, "North Sea Hub", "Aberdeen, Scotland", 3320,
                    98112, 60),
           MailCall(At(today, 3, 0), Hub, "North Sea Hub", "Aberdeen, Scotland", 45023, 310877,
                    133),
           MailCall(At(today, 11, 30), KalmarPoint, "Kalmar Point", "Kalmar, Sweden", 0, 15880,
                    12)});
  history(InboundHistory, 2,
          {MailCall(At(yesterday, 18, 30), Baltic, "Baltic Gateway", "Riga, Latvia", 66310, 802,
                    57),
           MailCall(At(today, 4, 12), Baltic, "Baltic Gateway", "Riga, Latvia", 402118, 1990, 170),
           MailCall(At(today, 17, 55), OceanDrive, "Ocean Drive BBS", "Montr\x82" "al, QC",
                    7340, 0, 22)});
  history(OutboundHistory, 2,
          {MailCall(At(yesterday, 20, 15), Baltic, "Baltic Gateway", "Riga, Latvia", 0, 45600,
                    30),
           MailCall(At(today, 6, 20), OceanDrive, "Ocean Drive BBS", "Montr\x82" "al, QC", 1180,
                    88604, 64)});

  LastCallRecord line1;
  line1.Last = Caller(At(yesterday, 7, 15), "HARBOUR MASTER [FAX]", "9600 baud, 1 page");
  WriteLastCallFile(log / HistoryFileName(MailerVersion, LastCallFile, 1), line1);
  LastCallRecord line2;
  line2.Last = Caller(At(yesterday, 17, 20), "Ana Pe\xA4" "a [14400] [NEW]",
                      "Sevilla, Espa\xA4" "a");
  WriteLastCallFile(log / HistoryFileName(MailerVersion, LastCallFile, 2), line2);
}

std::string TwoDigits(unsigned n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// Puts text into a log line at a column counted from 1.
void PutAt(std::string& line, std::size_t column, std::string_view text) {
  line.replace(column - 1, text.size(), text);
}

// One BGFAX log line: date MM/DD in columns 1-5, start HH:MM 7-11, duration
// MM:SS 13-17, bytes right-aligned in 18-25, speed 27-31, the remote
// station 46-62 and the pages right-aligned in 63-69.
std::string FaxLogLine(const DateTime& start, unsigned minutes, unsigned seconds,
                       std::int32_t bytes, unsigned baud, std::string_view station,
                       unsigned pages) {
  std::string line(69, ' ');
  PutAt(line, 1, TwoDigits(start.Month) + "/" + TwoDigits(start.Day));
  PutAt(line, 7, TwoDigits(start.Hour) + ":" + TwoDigits(start.Min));
  PutAt(line, 13, TwoDigits(minutes) + ":" + TwoDigits(seconds));
  const std::string byteText = std::to_string(bytes);
  PutAt(line, 26 - byteText.size(), byteText);
  const std::string baudText = std::to_string(baud);
  PutAt(line, 32 - baudText.size(), baudText);
  PutAt(line, 46, station.substr(0, 17));
  const std::string pageText = std::to_string(pages);
  PutAt(line, 70 - pageText.size(), pageText);
  return line + "\r\n";
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// BGFAX's logs. The last received fax is today's, so it is the one the
// import adds (to line 1, the line TASK names in the demo's run).
void MakeBgfax(const fs::path& driveC) {
  const fs::path bgfax = driveC / "BGFAX";
  fs::create_directories(bgfax);
  const DateTime today = Today();
  const DateTime yesterday = DaysBefore(today, 1);
  WriteText(bgfax / "FAXIN.LOG",
            FaxLogLine(At(yesterday, 16, 5), 2, 14, 48211, 9600, "+44 1224 555019", 2) +
                FaxLogLine(At(yesterday, 21, 40), 0, 48, 15377, 14400, "HARBOUR MASTER", 1) +
                FaxLogLine(At(today, 7, 32), 1, 5, 31904, 14400, "HARBOUR MASTER", 1) +
                FaxLogLine(At(today, 11, 18), 3, 41, 212660, 9600, "+46 480 555 210", 5) +
                FaxLogLine(At(today, 15, 47), 2, 5, 96118, 14400, "SEAFARER SUPPLY", 3));
  WriteText(bgfax / "FAXOUT.LOG",
            FaxLogLine(At(yesterday, 10, 15), 1, 2, 28310, 9600, "+1 514 555 0199", 1) +
                FaxLogLine(At(today, 10, 2), 4, 30, 340221, 14400, "+48 58 555 7731", 7) +
                FaxLogLine(At(today, 16, 20), 0, 55, 22014, 14400, "HARBOUR MASTER", 1));
}

void MakeControlFile(const fs::path& home) {
  fs::create_directories(home);
  WriteText(home / "VESPERA.CTL",
            std::string("; The demonstration BBS has two lines; hidden users stay hidden.\r\n"
                        "MultiLine Yes\r\n"
                        "IncludeHidden No\r\n"
                        "LocalBaud 28800\r\n"
                        "; FrontDoor 2.20 answers both lines; the last caller and the last\r\n"
                        "; received fax go into its caller log.\r\n"
                        "MailerSoftware FD220\r\n"
                        "MailerNodes 2\r\n"
                        "SystemAddress ") +
                OwnAddressText +
                "\r\n"
                "RA_To_Mailer_Import Yes\r\n"
                "Fax_To_Mailer_Import Yes\r\n");
}

std::string Stamp(UnixTime start) {
  return start == 0 ? std::string("no call")
                    : FormatDate(UnixToDateTime(start), "YYYY-MM-DD HH:MN");
}

// For each mailer line: who its last-call file names, and how many calls
// its inbound history holds with the last of them.
void PrintCallerLog(const fs::path& root) {
  const fs::path log = root / "c" / "FD" / "LOG";
  const HistoryLayout layout = HistoryLayoutOf(MailerVersion);
  for (int node = 1; node <= MailerLines; ++node) {
    const auto n = static_cast<std::uint8_t>(node);
    const std::string lastCallName = HistoryFileName(MailerVersion, LastCallFile, n);
    const std::string historyName = HistoryFileName(MailerVersion, InboundHistory, n);
    std::string line = "line " + std::to_string(node) + ": " + lastCallName;
    if (fs::exists(log / lastCallName)) {
      const CallerBlock last = ReadLastCallFile(log / lastCallName).Last;
      line += " \"" + Cp437ToUtf8(last.Name) + "\" (" + Stamp(last.Start) + ")";
    } else {
      line += " missing";
    }
    line += "; " + historyName;
    const std::vector<HistoryRecord> records =
        fs::exists(log / historyName) ? ReadHistoryFile(log / historyName, layout)
                                      : std::vector<HistoryRecord>{};
    if (records.size() < 2) {
      line += " no calls";
    } else {
      const HistoryRecord& latest = records.back();
      line += " " + std::to_string(records.size() - 1) + " calls, the last \"" +
              Cp437ToUtf8(latest.SystemName) + "\" from " + FormatNetAddress(latest.Address) +
              " (" + FormatDate(latest.Start, "YYYY-MM-DD HH:MN") + ")";
    }
    std::cout << line << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "--caller-log") {
      PrintCallerLog(args[1]);
      return 0;
    }
    if (args.size() == 1 && !args[0].starts_with("-")) {
      const fs::path root = args[0];
      fs::remove_all(root);
      MakeRemoteAccess(root / "c");
      MakeFrontDoor(root / "c");
      MakeBgfax(root / "c");
      MakeControlFile(root / "vespera");
      std::cout << "demo BBS built in " << root.string() << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "make_demo: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: make_demo <directory>\n"
               "       make_demo --caller-log <directory>\n";
  return 2;
}
