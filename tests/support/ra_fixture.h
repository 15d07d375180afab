#pragma once
// Builders of RemoteAccess files for tests and the demo: CONFIG.RA,
// MODEM.RA and LASTCALL.BBS written from plain values into a host
// directory, with the generator's own record encoders.

#include <cstdint>
#include <filesystem>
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

// Writes dir/LASTCALL.BBS: the calls as 118-byte records in the order given
// (the last one is the latest call), then `trailing` bytes (an incomplete
// record, say). Returns the file's path.
std::filesystem::path WriteLastCallBbs(const std::filesystem::path& dir,
                                       const std::vector<BbsCallRecord>& calls,
                                       std::string_view trailing = {});

// Sets a file's last-write time to a local date and time (a LASTCALL.BBS
// written yesterday holds no callers of today).
void SetFileDate(const std::filesystem::path& file, const DateTime& local);
