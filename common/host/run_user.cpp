#include "common/host/run_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/host/account_names.h"
#include "common/host/directory_cache.h"
#include "common/host/dos_path.h"
#include "common/host/host_error.h"

namespace {

// The user data base's entry of a name, or of a number when no name is
// that text.
UserEntry LookUpUser(const std::string& text) {
  const UserEntry named = UserByName(text);
  const bool digits = !text.empty() && text.size() < 10 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (named.Found || !digits) return named;
  return UserById(static_cast<std::uint32_t>(std::stoul(text)));
}

std::string CallFailure(const char* call, int error) {
  return std::string(call) + " failed (" + SystemErrorText(error) + ")";
}

// True when the process is the user and the group in every one of its ids,
// and cannot be root again.
bool SwitchedForGood(const RunUser& user) {
  uid_t real = 0, effective = 0, saved = 0;
  gid_t realGroup = 0, effectiveGroup = 0, savedGroup = 0;
  if (getresuid(&real, &effective, &saved) != 0 ||
      getresgid(&realGroup, &effectiveGroup, &savedGroup) != 0) {
    return false;
  }
  const bool ids = real == user.Uid && effective == user.Uid && saved == user.Uid &&
                   realGroup == user.Gid && effectiveGroup == user.Gid &&
                   savedGroup == user.Gid;
  // A process that could still become root would do so here.
  return ids && setuid(0) != 0;
}

}  // namespace

bool StartedAsRoot() { return geteuid() == 0; }

RunUser ChooseRunUser(const std::string& raDir, const std::string& vesperaUser) {
  RunUser user;
  user.RaDir = raDir;
  if (!StartedAsRoot()) {
    user.Uid = geteuid();
    user.Gid = getegid();
    user.Name = UserNameOf(user.Uid);
    user.KnownByName = UserById(user.Uid).Found;
    return user;
  }
  if (!vesperaUser.empty()) {
    user.Source = RunUserSource::VesperaUser;
    const UserEntry entry = LookUpUser(vesperaUser);
    user.Name = entry.Found ? entry.Name : vesperaUser;
    user.Uid = entry.Uid;
    user.Gid = entry.Gid;
    user.KnownByName = entry.Found;
    if (!entry.Found) user.Problem = "no such user";
    return user;
  }
  user.Source = RunUserSource::OwnerOfRa;
  if (user.RaDir.empty()) {
    user.Problem = "RA environment variable not set";
    return user;
  }
  // Walked as every path of the run is, so that a link planted on the way
  // cannot name another owner.
  const WalkedPath walked = WalkDosPath(user.RaDir);
  if (walked.Refused) {
    user.Problem = walked.Reason;
    return user;
  }
  if (!Reached(walked) || !walked.Exists || !walked.Status.IsDirectory) {
    user.Problem = "directory doesn't exist";
    return user;
  }
  user.Uid = walked.Status.Owner;
  user.Gid = walked.Status.Group;
  user.Name = UserNameOf(user.Uid);
  user.KnownByName = UserById(user.Uid).Found;
  return user;
}

void BecomeRunUser(RunUser& user) {
  if (!user.Problem.empty() || user.Source == RunUserSource::AsStarted || user.Uid == 0) return;
  const gid_t group = user.Gid;
  if (user.KnownByName) {
    if (initgroups(user.Name.c_str(), group) != 0) {
      user.Problem = CallFailure("initgroups", errno);
      return;
    }
  } else if (setgroups(1, &group) != 0) {
    user.Problem = CallFailure("setgroups", errno);
    return;
  }
  if (setresgid(group, group, group) != 0) {
    user.Problem = CallFailure("setresgid", errno);
    return;
  }
  if (setresuid(user.Uid, user.Uid, user.Uid) != 0) {
    user.Problem = CallFailure("setresuid", errno);
    return;
  }
  if (!SwitchedForGood(user)) {
    user.Problem = "the switch could be undone";
    return;
  }
  // Listings read as root may hold directories this user may not read.
  ForgetAllDirectoryListings();
}
