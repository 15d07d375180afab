// LASTCALL.BBS as arbitrary bytes, and the callers bulletin made from it.
// The first five bytes choose the listing switches and the local speed;
// the rest is the file. Every whole record with a name is read, its texts
// within their widths; bytes after the last whole record are ignored; and
// no control byte of a record reaches the bulletin.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"
#include "generator/bbs_call_record.h"
#include "generator/callers_bulletin.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Shorter input has to go first: the subtraction for the file's length is unsigned and would
  // wrap around.
  if (size < OptionBytes) return 0;
  const std::uint8_t flags = data[0];
  std::int32_t localSpeed = 0;
  // Copied bytewise because data + 1 need not be aligned; every bit pattern is a possible speed,
  // negative ones included.
  std::memcpy(&localSpeed, data + 1, sizeof localSpeed);
  const std::string file = InputBytes(data + OptionBytes, size - OptionBytes);

  Settings settings;
  SetDefaults(settings);
  // One bit for each switch: flags 5 sets IncludeSysop and UseHandles and clears the other three.
  // The top three bits have no effect.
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
  // A nameless record must be passed over without ending the read: named, nameless, named gives
  // two.
  FuzzCheck(records.size() == NamedRecords(file), "every whole named record is read");
  for (const BbsCallRecord& call : records) {
    FuzzCheck(!call.Name.empty(), "records read have a name");
    FuzzCheck(call.Name.size() <= BbsCallNameMax && call.Handle.size() <= BbsCallHandleMax &&
                  call.Location.size() <= BbsCallLocationMax &&
                  call.LogOn.size() <= BbsCallTimeMax && call.LogOff.size() <= BbsCallTimeMax,
              "texts within their widths");
    // The round trip starts from the decoded call, not from the file's bytes, so bytes that
    // decoding drops do not count against it.
    FuzzCheck(SameCall(DecodeBbsCallRecord(EncodeBbsCallRecord(call)), call),
              "a call encodes back to itself");
  }

  // The same bulletin without calls shows which control bytes the layout itself uses; only those
  // that appear in the listing alone count below.
  const std::string plain = CallersBulletinText(Emulation::Ascii, settings, run, {}, true);
  const std::string listed = CallersBulletinText(Emulation::Ascii, settings, run, records, true);
  FuzzCheck((ControlBytesIn(listed) & ~ControlBytesIn(plain)) == 0,
            "no control byte of a record reaches the bulletin");
  FuzzCheck(listed.size() >= 2 && listed.compare(listed.size() - 2, 2, "\r\n") == 0,
            "the bulletin ends with a line end");
  // These emulations colour text with control bytes of their own, so the comparison with the plain
  // text would say nothing here.
  for (Emulation e : {Emulation::Ansi, Emulation::Avatar}) {
    const std::string coloured = CallersBulletinText(e, settings, run, records, true);
    FuzzCheck(!coloured.empty(), "a bulletin in every emulation");
  }
  FuzzCheck(CallersBulletinText(Emulation::Ascii, settings, run, records, false) == plain,
            "a file of another day lists nobody");
  return 0;
}
