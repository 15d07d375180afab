// make_demo: builds a small demonstration BBS under the directory given on
// the command line, for scripts/demo.
//
//   <dir>/c/         drive C: (VESPERA_DRIVE_C)
//   <dir>/c/RA/      RemoteAccess: CONFIG.RA (RA=C:\RA)
//   <dir>/c/RA/SYS/  its system directory: MODEM.RA, LASTCALL.BBS of today
//   <dir>/c/RA/TXT/  its text files, where the bulletins go
//   <dir>/vespera/   VESPERA.CTL (VESPERA=<dir>/vespera)
//
// Each product the demo shows has a function of its own below.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "generator/bbs_call_record.h"
#include "generator/ra_files.h"
#include "tests/support/ra_fixture.h"

namespace {

namespace fs = std::filesystem;

BbsCallRecord Call(int node, std::string name, std::uint16_t baud, std::int32_t times,
                   std::string logOn, std::string logOff, std::string location,
                   std::uint8_t flags = 0, std::string handle = "") {
  BbsCallRecord call;
  call.Node = static_cast<std::uint8_t>(node);
  call.Name = std::move(name);
  call.Handle = std::move(handle);
  call.Location = std::move(location);
  call.Baud = baud;
  call.TimesCalled = times;
  call.LogOn = std::move(logOn);
  call.LogOff = std::move(logOff);
  call.Flags = flags;
  return call;
}

// Today's callers, in the order they called (texts in code page 437).
std::vector<BbsCallRecord> DemoCallers() {
  return {
      Call(1, "Gordon Whitfield", 0, 2417, "00:12", "00:58", "Sysop's Console"),  // the sysop
      Call(2, "Marta Kowalska", 14400, 312, "06:45", "07:02", "Gdansk, Poland"),
      Call(1, "Ren\x82 Dupr\x82", 28800, 88, "08:10", "08:31", "Montr\x82" "al, QC"),
      Call(2, "J\x94rg M\x81ller", 9600, 1, "09:03", "09:15", "M\x81nchen, Germany"),  // first call
      Call(1, "Shadow Walker", 2400, 45, "11:20", "11:22", "Unknown", 1),  // hidden user
      Call(2, "Bartholomew Featherstonehaugh", 16800, 1503, "12:40", "13:35",
           "Chipping Norton, Oxfordshire"),
      Call(1, "Local Tester", 0, 7, "14:00", "14:05", "Back Room"),
      Call(2, "Ana Pe\xA4" "a", 14400, 1, "16:30", "16:52", "Sevilla, Espa\xA4" "a"),
      Call(2, "Marta Kowalska", 14400, 313, "19:05", "19:40", "Gdansk, Poland"),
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
  WriteConfigRa(ra, config);
  WriteModemRa(ra / "SYS", 57600);
  WriteLastCallBbs(ra / "SYS", DemoCallers());  // written now: today's callers
}

void MakeControlFile(const fs::path& home) {
  fs::create_directories(home);
  std::ofstream ctl(home / "VESPERA.CTL", std::ios::binary | std::ios::trunc);
  ctl << "; The demonstration BBS has two lines; hidden users stay hidden.\r\n"
         "MultiLine Yes\r\n"
         "IncludeHidden No\r\n"
         "LocalBaud 28800\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_demo <directory>\n";
    return 2;
  }
  const fs::path root = argv[1];
  fs::remove_all(root);
  MakeRemoteAccess(root / "c");
  MakeControlFile(root / "vespera");
  std::cout << "demo BBS built in " << root.string() << "\n";
  return 0;
}
