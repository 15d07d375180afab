#include "common/host/share_mode.h"

#include <array>


namespace {

// Open-mode bytes of ReadDenyWrite ... WriteDenyNone, from DOS 3.00 on and
// before it (no sharing part).
constexpr std::array<std::uint8_t, 5> SharingBytes{0x20, 0x11, 0x02, 0x40, 0x41};
constexpr std::array<std::uint8_t, 5> AccessBytes{0, 1, 2, 0, 1};

}  // namespace

std::uint8_t OpenModeByte(int mode, int dosVersion) {
  if (mode < 0 || mode > 4) mode = Compatible;
  const auto index = static_cast<std::size_t>(mode);
  return dosVersion >= 300 ? SharingBytes[index] : AccessBytes[index];
}

FileAccess AccessOf(std::uint8_t openModeByte) {
  switch (openModeByte & 0x07) {
    case 0:
      return FileAccess::Read;
    case 1:
      return FileAccess::Write;
    default:
      return FileAccess::ReadWrite;
  }
}
