#include "common/host/account_names.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// Room for one entry of the user or group data base; enlarged while the
// host answers that it needs more.
constexpr std::size_t EntryRoom = 1024;
constexpr std::size_t EntryRoomMax = 1 << 20;

}  // namespace

std::string UserNameOf(std::uint32_t uid) {
  std::vector<char> room(EntryRoom);
  for (;;) {
    passwd entry {};
    passwd* found = nullptr;
    const int error = getpwuid_r(uid, &entry, room.data(), room.size(), &found);
    if (error == ERANGE && room.size() < EntryRoomMax) {
      room.resize(room.size() * 2);
      continue;
    }
    if (error == 0 && found != nullptr && found->pw_name != nullptr) return found->pw_name;
    return std::to_string(uid);
  }
}

std::string GroupNameOf(std::uint32_t gid) {
  std::vector<char> room(EntryRoom);
  for (;;) {
    group entry {};
    group* found = nullptr;
    const int error = getgrgid_r(gid, &entry, room.data(), room.size(), &found);
    if (error == ERANGE && room.size() < EntryRoomMax) {
      room.resize(room.size() * 2);
      continue;
    }
    if (error == 0 && found != nullptr && found->gr_name != nullptr) return found->gr_name;
    return std::to_string(gid);
  }
}

std::string OwnerText(std::uint32_t uid, std::uint32_t gid) {
  return UserNameOf(uid) + ":" + GroupNameOf(gid);
}

std::uint32_t RunningUser() { return geteuid(); }

std::uint32_t RunningGroup() { return getegid(); }
