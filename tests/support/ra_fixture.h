#pragma once
// Builders of RemoteAccess files for tests and the demo: CONFIG.RA,
// MODEM.RA and LASTCALL.BBS written from plain values into a host
// directory, with the generator's own record encoders (whose output
// tests/record_layouts_test.cpp holds against bytes laid out by hand).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "generator/bbs_call_record.h"
#include "generator/ra_files.h"

// Writes dir/CONFIG.RA: one 6331-byte record holding `fields`, every other
// byte zero. Returns the file's path.
std::filesystem::path WriteConfigRa(const std::filesystem::path& dir,
                                    const RaConfigFields& fields);

// Writes dir/MODEM.RA: one 1287-byte record holding the line speed, every
// other byte zero. Returns the file's path.
std::filesystem::path WriteModemRa(const std::filesystem::path& dir, std::int32_t lineSpeed);

// One call as LASTCALL.BBS records it: line, name, speed (0 for a local
// call), the caller's number of calls, log-on and log-off times "HH:MM",
// location, the flags byte and the handle.
BbsCallRecord BbsCall(int node, std::string name, std::uint16_t baud, std::int32_t times,
                      std::string logOn, std::string logOff, std::string location,
                      std::uint8_t flags = 0, std::string handle = "");

// The call of a LASTCALL.BBS record as the run reads it: a record without a
// name is no call, and comes back as an empty record.
BbsCallRecord DecodedCall(const BbsCallBytes& bytes);

// Writes dir/LASTCALL.BBS: the calls as 118-byte records in the order given
// (the last one is the latest call), then `trailing` bytes (an incomplete
// record, say). Returns the file's path.
std::filesystem::path WriteLastCallBbs(const std::filesystem::path& dir,
                                       const std::vector<BbsCallRecord>& calls,
                                       std::string_view trailing = {});

// Sets a file's last-write time to a local date and time (a LASTCALL.BBS
// written yesterday holds no callers of today).
void SetFileDate(const std::filesystem::path& file, const DateTime& local);
