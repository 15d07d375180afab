#pragma once
// The layout of CONFIG.RA, the RemoteAccess set-up that both programs
// read: records of RaConfigRecordSize bytes, of which only the first is
// used, and in it the fields below at their fixed offsets. The generator
// takes the names and directories (generator/ra_files.h), the utility's
// software detection the network address (utility/detection.h). The file
// belongs to the running BBS; neither program writes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/net_address.h"

constexpr std::size_t RaConfigRecordSize = 6331;

// The widths of the counted texts.
constexpr std::size_t RaConfigDirMax = 60;
constexpr std::size_t RaConfigSystemNameMax = 30;
constexpr std::size_t RaConfigSysopNameMax = 35;

// The values of a CONFIG.RA record as stored: the counted texts at their
// declared widths and the address field.
struct RaConfigFields {
  std::string TextFilesDir;  // at most 60
  std::string SystemDir;     // at most 60
  NetAddress Address{};      // the main network address of the BBS
  std::string SystemName;    // at most 30
  std::string SysopName;     // at most 35
};

using RaConfigBytes = std::array<std::uint8_t, RaConfigRecordSize>;

RaConfigFields DecodeRaConfig(const RaConfigBytes& bytes);

// The record `base` with the fields stored into it (the other bytes kept).
RaConfigBytes EncodeRaConfig(const RaConfigFields& fields, const RaConfigBytes& base = {});
