/*
 * Turns plain values into BBS files through the generator's encoders, each builder replacing the
 * file of its fixed name in a directory that must already exist. Call records are made first, then
 * encoded one after another into a single buffer. A file's date is set as a separate step after
 * writing, because writing again would renew it.
 */
#include "tests/support/ra_fixture.h"

#include <chrono>
#include <fstream>
#include <span>
#include <stdexcept>
#include <utility>

#include "common/host/clock.h"

namespace {
// The trailing bytes follow the records directly, with no separator; by default there are none.
void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                std::string_view trailing = {}) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.write(trailing.data(), static_cast<std::streamsize>(trailing.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}
}  // namespace

std::filesystem::path WriteConfigRa(const std::filesystem::path& dir,
                                    const RaConfigFields& fields) {
  const auto file = dir / "CONFIG.RA";
  WriteBytes(file, EncodeRaConfig(fields));
  return file;
}

std::filesystem::path WriteModemRa(const std::filesystem::path& dir, std::int32_t lineSpeed) {
  const auto file = dir / "MODEM.RA";
  WriteBytes(file, EncodeModemLineSpeed(lineSpeed));
  return file;
}

BbsCallRecord BbsCall(int node, std::string name, std::uint16_t baud, std::int32_t times,
                      std::string logOn, std::string logOff, std::string location,
                      std::uint8_t flags, std::string handle) {
  BbsCallRecord call;
  // Only the low eight bits are kept, so node 257 would be stored as 1.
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

BbsCallRecord DecodedCall(const BbsCallBytes& bytes) {
  BbsCallRecord call;
  // A fresh record is returned on refusal, so nothing the decoder may have put into call reaches
  // the test.
  if (!DecodeNamedBbsCall(bytes, call)) return BbsCallRecord{};
  return call;
}

std::filesystem::path WriteLastCallBbs(const std::filesystem::path& dir,
                                       const std::vector<BbsCallRecord>& calls,
                                       std::string_view trailing) {
  std::vector<std::uint8_t> bytes;
  // Room for all records at once: three calls of 118 bytes reserve 354.
  bytes.reserve(calls.size() * BbsCallRecordSize);
  for (const BbsCallRecord& call : calls) {
    const BbsCallBytes record = EncodeBbsCallRecord(call);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const auto file = dir / "LASTCALL.BBS";
  WriteBytes(file, bytes, trailing);
  return file;
}

void SetFileDate(const std::filesystem::path& file, const DateTime& local) {
  // The host time is taken as whole seconds since the Unix epoch, so the file date has no
  // fraction.
  const std::chrono::sys_seconds stamp{std::chrono::seconds{HostTimeOf(local)}};
  // File clock and system clock may count from different epochs, hence the conversion; a file that
  // does not exist makes this throw.
  std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(stamp));
}
