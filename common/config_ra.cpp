/*
 * Translates between a raw CONFIG.RA record and its five fields. Decoding and encoding go through
 * one set of offsets, so a position changed here moves for both directions.
 */
#include "common/config_ra.h"

#include "common/record_fields.h"

namespace {
// Each offset counts from 0 and, for a text, names its length byte: with 9 at 812, the nine
// characters lie at 813 to 821.
constexpr std::size_t TextFilesDirAt = 812;
constexpr std::size_t SystemDirAt = 1056;
constexpr std::size_t AddressAt = 1178;
constexpr std::size_t SystemNameAt = 1258;
constexpr std::size_t SysopNameAt = 1374;
}  // namespace

RaConfigFields DecodeRaConfig(const RaConfigBytes& bytes) {
  RaConfigFields fields;
  fields.TextFilesDir = GetCountedText(bytes, TextFilesDirAt, RaConfigDirMax);
  fields.SystemDir = GetCountedText(bytes, SystemDirAt, RaConfigDirMax);
  fields.Address = GetNetAddress(bytes, AddressAt);
  fields.SystemName = GetCountedText(bytes, SystemNameAt, RaConfigSystemNameMax);
  fields.SysopName = GetCountedText(bytes, SysopNameAt, RaConfigSysopNameMax);
  return fields;
}

RaConfigBytes EncodeRaConfig(const RaConfigFields& fields, const RaConfigBytes& base) {
  RaConfigBytes bytes = base;
  PutCountedText(bytes, TextFilesDirAt, RaConfigDirMax, fields.TextFilesDir);
  PutCountedText(bytes, SystemDirAt, RaConfigDirMax, fields.SystemDir);
  PutNetAddress(bytes, AddressAt, fields.Address);
  PutCountedText(bytes, SystemNameAt, RaConfigSystemNameMax, fields.SystemName);
  PutCountedText(bytes, SysopNameAt, RaConfigSysopNameMax, fields.SysopName);
  return bytes;
}
