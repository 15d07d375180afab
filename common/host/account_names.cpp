#include "common/host/account_names.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Room for one entry of the user or group data base; enlarged while the
// host answers that it needs more.
constexpr std::size_t EntryRoom = 1024;
constexpr std::size_t EntryRoomMax = 1 << 20;

// One look-up of the data base through a reentrant call (getpwuid_r and its
// kin, given the entry, the room and the result); null when there is no
// such entry.
template <typename Entry, typename Call>
const Entry* LookUp(Entry& entry, std::vector<char>& room, Call call) {
  room.resize(EntryRoom);
  for (;;) {
    Entry* found = nullptr;
    const int error = call(&entry, room.data(), room.size(), &found);
    if (error == ERANGE && room.size() < EntryRoomMax) {
      room.resize(room.size() * 2);
      continue;
    }
    return error == 0 ? found : nullptr;
  }
}

UserEntry EntryOf(const passwd* found) {
  UserEntry user;
  if (found == nullptr) return user;
  user.Found = true;
  user.Uid = found->pw_uid;
  user.Gid = found->pw_gid;
  user.Name = found->pw_name != nullptr ? found->pw_name : std::to_string(found->pw_uid);
  return user;
}

}  // namespace

UserEntry UserById(std::uint32_t uid) {
  passwd entry {};
  std::vector<char> room;
  return EntryOf(LookUp(entry, room, [&](passwd* into, char* bytes, std::size_t size, passwd** found) {
    return getpwuid_r(uid, into, bytes, size, found);
  }));
}

UserEntry UserByName(const std::string& name) {
  passwd entry {};
  std::vector<char> room;
  return EntryOf(LookUp(entry, room, [&](passwd* into, char* bytes, std::size_t size, passwd** found) {
    return getpwnam_r(name.c_str(), into, bytes, size, found);
  }));
}

std::string UserNameOf(std::uint32_t uid) {
  const UserEntry user = UserById(uid);
  return user.Found ? user.Name : std::to_string(uid);
}

std::string GroupNameOf(std::uint32_t gid) {
  group entry {};
  std::vector<char> room;
  const group* found = LookUp(entry, room, [&](group* into, char* bytes, std::size_t size, group** result) {
    return getgrgid_r(gid, into, bytes, size, result);
  });
  return found != nullptr && found->gr_name != nullptr ? std::string(found->gr_name)
                                                       : std::to_string(gid);
}

std::string OwnerText(std::uint32_t uid, std::uint32_t gid) {
  return UserNameOf(uid) + ":" + GroupNameOf(gid);
}

std::uint32_t RunningUser() { return geteuid(); }

std::uint32_t RunningGroup() { return getegid(); }
