// LASTCALL.BBS as arbitrary bytes, and the callers bulletin made from it.
// The first five bytes choose the listing switches and the local speed;
// the rest is the file. Every whole record with a name is read, its texts
// within their widths; bytes after the last whole record are ignored; and
// no control byte of a record reaches the bulletin.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/bbs_call_record.h"
#include "generator/callers_bulletin.h"
#include "generator/last_calls_pass.h"
#include "generator/ra_files.h"
#include "generator/run_context.h"

namespace {

// One byte of switches and four of local speed, 1 + 4 = 5; the speed is copied from offset 1 and
// the file begins at offset 5.
constexpr std::size_t OptionBytes = 5;

bool SameCall(const BbsCallRecord& a, const BbsCallRecord& b) {
  return a.Node == b.Node && a.Name == b.Name && a.Handle == b.Handle &&
         a.Location == b.Location && a.Baud == b.Baud && a.TimesCalled == b.TimesCalled &&
         a.LogOn == b.LogOn && a.LogOff == b.LogOff && a.Flags == b.Flags;
}

// Whole records whose name is not empty.
std::size_t NamedRecords(const std::string& file) {
  std::size_t named = 0;
  // The bound is on the record's end, so a partial tail is not counted: two records and ten more
  // bytes give two steps.
  for (std::size_t at = 0; at + BbsCallRecordSize <= file.size(); at += BbsCallRecordSize) {
    // The count comes from the raw bytes and not from the decoder, so that it can contradict the
    // reader.
    if (file[at + 1] != 0) ++named;
  }
  return named;
}

// The callers bulletin of emulation e the run writes from the scratch
// directory's LASTCALL.BBS.
std::string CallersBulletin(Settings settings, RunContext& run, Emulation e) {
  settings.ASCII = e == Emulation::Ascii;
  settings.ANSi = e == Emulation::Ansi;
  settings.AVATAR = e == Emulation::Avatar;
  const std::filesystem::path txt = ScratchDir() / "TXT";
  std::filesystem::create_directories(txt);
  const std::string name = NameOf(NamesOf(settings, BulletinKind::Callers), e);
  std::filesystem::remove(txt / name);
  run.TextFilesPath = txt.string() + "/";
  RunsOrRaises(
      [&] {
        BulletinSet bulletins;
        LastCallsPass pass;
        FuzzCheck(BeginLastCallsPass(pass, run, false), "the pass begins");
        FuzzCheck(WriteCallersAndScan(pass, settings, run, bulletins) == CallersOutcome::Written,
                  "the bulletin is written");
        CommitBulletins(bulletins);
      },
      {});
  return ReadScratchFile(std::filesystem::path("TXT") / name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < OptionBytes) return 0;
  const std::uint8_t flags = data[0];
  std::int32_t localSpeed = 0;
  std::memcpy(&localSpeed, data + 1, sizeof localSpeed);
  const std::string file = InputBytes(data + OptionBytes, size - OptionBytes);

  Settings settings;
  SetDefaults(settings);
  settings.IncludeSysop = (flags & 1) != 0;
  settings.IncludeHidden = (flags & 2) != 0;
  settings.UseHandles = (flags & 4) != 0;
  settings.MaskLocal = (flags & 8) != 0;
  settings.EnterPrompt = (flags & 16) != 0;
  RunContext run;
  run.SystemPath = ScratchDosDir();
  run.SystemName = "Fuzz BBS";
  run.SysopName = "Ada Sysop";
  run.LocalSpeed = localSpeed;

  WriteScratchFile("LASTCALL.BBS", file);
  std::vector<BbsCallRecord> records;
  RunsOrRaises(
      [&] {
        BbsCallReader reader = OpenBbsCalls(LastCallBbsPath(run));
        FuzzCheck(reader.File.IsOpen(), "LASTCALL.BBS opens");
        BbsCallRecord call;
        while (NextBbsCall(reader, call)) records.push_back(call);
      },
      {});
  FuzzCheck(records.size() == NamedRecords(file), "every whole named record is read");
  for (const BbsCallRecord& call : records) {
    FuzzCheck(!call.Name.empty(), "records read have a name");
    FuzzCheck(call.Name.size() <= BbsCallNameMax && call.Handle.size() <= BbsCallHandleMax &&
                  call.Location.size() <= BbsCallLocationMax &&
                  call.LogOn.size() <= BbsCallTimeMax && call.LogOff.size() <= BbsCallTimeMax,
              "texts within their widths");
    BbsCallRecord back;
    FuzzCheck(DecodeNamedBbsCall(EncodeBbsCallRecord(call), back) && SameCall(back, call),
              "a call encodes back to itself");
  }

  // The bulletins the run writes from the file, and from an empty one.
  const std::string listed = CallersBulletin(settings, run, Emulation::Ascii);
  FuzzCheck(listed.size() >= 2 && listed.compare(listed.size() - 2, 2, "\r\n") == 0,
            "the bulletin ends with a line end");
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    FuzzCheck(!CallersBulletin(settings, run, e).empty(), "a bulletin in every emulation");
  }
  std::filesystem::last_write_time(ScratchDir() / "LASTCALL.BBS",
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(48));
  const std::string otherDay = CallersBulletin(settings, run, Emulation::Ascii);
  WriteScratchFile("LASTCALL.BBS", "");
  const std::string plain = CallersBulletin(settings, run, Emulation::Ascii);
  FuzzCheck((ControlBytesIn(listed) & ~ControlBytesIn(plain)) == 0,
            "no control byte of a record reaches the bulletin");
  FuzzCheck(otherDay == plain, "a file of another day lists nobody");
  return 0;
}
