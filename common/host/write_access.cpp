/*
 * Tells, without writing anything, whether the effective user may create, replace, write in place
 * or open a directory, and gives the errno, path and reason when not. The first group of functions
 * takes host paths and asks the kernel, adding the rules for read-only files and sticky
 * directories. The second group takes DOS paths: it walks each to a host entry, returns the walk's
 * refusal if there is one, and otherwise hands the host path to the first group. A default
 * WriteAnswer means allowed.
 */
#include "common/host/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/host/account_names.h"
#include "common/host/dos_path.h"
#include "common/host/host_error.h"
#include "common/host/host_path.h"

namespace {

// The file systems that give every file the owner and mode of the mount.
constexpr std::array<std::string_view, 14> OwnerlessFileSystems = {
    "vfat",     "msdos",       "fat",          "exfat",        "ntfs",
    "ntfs3",    "cifs",        "smb3",         "smbfs",        "fuseblk",
    "fuse.fusefat", "fuse.exfat", "fuse.ntfs-3g", "fuse.ntfs"};

WriteAnswer Refused(const std::string& path, int error, std::string reason) {
  WriteAnswer answer;
  answer.Allowed = false;
  answer.Errno = error;
  answer.Path = path;
  answer.Reason = std::move(reason);
  return answer;
}

// The access asked of the host for the program's effective user.
WriteAnswer Access(const std::string& path, int mode) {
  // AT_EACCESS checks with the effective user and group; without it the real ones would be used,
  // which differ in a set-user-ID program.
  if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return {};
  // Copied at once, since later calls may change errno.
  const int error = errno;
  return Refused(path, error, SystemErrorText(error));
}

// The effective group is compared separately because getgroups need not list it. If the second
// getgroups fails, got is -1, the loop does not run and the answer is no.
bool InGroup(std::uint32_t gid) {
  if (gid == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

// Keeps the permission, set-ID and sticky bits and drops the file type: 0100644 gives "644", a
// sticky directory's 041777 gives "1777".
std::string ModeText(mode_t mode) {
  std::ostringstream text;
  text << std::oct << (mode & 07777);
  return text.str();
}

}  // namespace

WriteAnswer MayCreateIn(const std::string& hostDir) {
  // A new name in a directory needs both write and search permission on it.
  WriteAnswer answer = Access(hostDir, W_OK | X_OK);
  if (!answer.Allowed) answer.Reason = DirectoryRefusal(hostDir, answer.Errno);
  return answer;
}

WriteAnswer MayOpenDirectory(const std::string& hostDir) { return Access(hostDir, R_OK | X_OK); }

WriteAnswer MayWriteInPlace(const std::string& hostFile) {
  return Access(hostFile, R_OK | W_OK);
}

// Replacing puts a new file under the old name, so the directory's permissions decide first; with
// no old file that is the whole answer. The old file can then add a refusal of its own.
WriteAnswer MayReplace(const std::string& hostFile, const EntryStatus* old) {
  const std::string dir = ParentDirectory(hostFile);
  WriteAnswer answer = MayCreateIn(dir);
  if (!answer.Allowed || old == nullptr) return answer;
  const uid_t user = geteuid();
  // Both conditions are needed. A 0444 file is refused to an ordinary user but not to root, whom
  // the kernel lets write; a file with some write bit set, say 0644 of another user, is not
  // refused here.
  if ((old->Permissions & 0222) == 0 &&
      faccessat(AT_FDCWD, hostFile.c_str(), W_OK, AT_EACCESS) != 0) {
    return Refused(hostFile, EACCES, SystemErrorText(EACCES) + ": read-only file");
  }
  struct stat info {};
  // In a sticky directory, such as one of mode 1777, only root, the file's owner or the
  // directory's owner may replace an entry. If stat fails, this rule is passed over.
  if (stat(dir.c_str(), &info) == 0 && (info.st_mode & S_ISVTX) != 0 && user != 0 &&
      old->Owner != user && info.st_uid != user) {
    return Refused(hostFile, EPERM,
                   SystemErrorText(EPERM) + ": another user's file (" +
                       OwnerText(old->Owner, old->Group) + ") in a directory with the sticky bit");
  }
  return answer;
}

// Adds the directory's owner, mode and the current user to the system's text; if the directory
// cannot be examined, the system's text stands alone.
std::string DirectoryRefusal(const std::string& hostDir, int hostErrno) {
  std::string reason = SystemErrorText(hostErrno);
  struct stat info {};
  if (stat(hostDir.c_str(), &info) != 0) return reason;
  return reason + ": directory of " + OwnerText(info.st_uid, info.st_gid) + ", mode " +
         ModeText(info.st_mode) + ", not writable by " + UserNameOf(geteuid());
}

// Root gets the defaults of KeptOwnership untouched. Others keep the owner only on their own
// files, and the group only when they belong to it.
KeptOwnership OwnershipOnReplace(const EntryStatus& old) {
  KeptOwnership kept;
  if (geteuid() == 0) return kept;
  kept.Owner = old.Owner == geteuid();
  kept.Group = InGroup(old.Group);
  return kept;
}

std::string FileSystemWithoutOwners(const std::string& hostDir) {
  struct stat info {};
  if (stat(hostDir.c_str(), &info) != 0) return {};
  // Written as mountinfo has it, for example "8:1", so that the two can be compared as text.
  const std::string device =
      std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  // Each line: id, parent, major:minor, root, mount point, options, optional
  // fields, "-", type, source, super options.
  std::ifstream mounts("/proc/self/mountinfo");
  std::string type;
  for (std::string line; std::getline(mounts, line);) {
    std::istringstream fields(line);
    std::string id, parent, number;
    fields >> id >> parent >> number;
    if (number != device) continue;
    // The number of optional fields varies, so the type is found behind the lone dash and not by
    // counting fields.
    const std::size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream rest(line.substr(dash + 3));
    // The loop goes on after a match, so the last line for this device decides.
    rest >> type;
  }
  for (std::string_view ownerless : OwnerlessFileSystems) {
    if (type == ownerless) return type;
  }
  return {};
}

namespace {

// The host entry a DOS path leads to, a trusted link at its end followed;
// a refusal of the way when it does not lead anywhere a run could write.
struct HostEntry {
  std::string Path;
  bool Exists = false;
  EntryStatus Status;
  WriteAnswer Refusal;  // Allowed when the way leads somewhere
};

// The refusal of a walk that did not get to the directory of its last name.
WriteAnswer WayRefusal(const WalkedPath& walked) {
  // A refused link is reported under the link's own path; other failures carry the path the walk
  // arrived at. A walk that gives no errno counts as ENOENT.
  if (walked.Refused) return Refused(walked.RefusedLink, EACCES, walked.Reason);
  const int error = walked.Errno != 0 ? walked.Errno : ENOENT;
  return Refused(walked.HostPath, error, SystemErrorText(error));
}

HostEntry EntryAt(const std::string& dosPath) {
  HostEntry entry;
  const WalkedPath walked = WalkDosPath(dosPath);
  // When the walk followed a link, the target is what a write would touch, so it is preferred. The
  // path is set before the check below, so refused entries carry it too.
  entry.Path = walked.TargetPath.empty() ? walked.HostPath : walked.TargetPath;
  if (!Reached(walked)) {
    entry.Refusal = WayRefusal(walked);
    return entry;
  }
  entry.Exists = walked.Exists;
  entry.Status = walked.Status;
  return entry;
}

// The directory at dosDir, as a run walks to it; a refusal when the way
// does not lead to one.
HostEntry DirectoryAt(const std::string& dosDir) {
  HostEntry entry = EntryAt(dosDir);
  // An earlier refusal is kept as it is. A missing entry and one that is not a directory both
  // become ENOENT.
  if (entry.Refusal.Allowed && !(entry.Exists && entry.Status.IsDirectory)) {
    entry.Refusal = Refused(entry.Path, ENOENT, SystemErrorText(ENOENT));
  }
  return entry;
}

}  // namespace

ReplaceCheck CheckReplacing(const std::string& dosFile) {
  const HostEntry entry = EntryAt(dosFile);
  ReplaceCheck check;
  // Path, existence and status are filled in even when the answer is a refusal.
  check.HostPath = entry.Path;
  check.Exists = entry.Exists;
  check.Old = entry.Status;
  if (!entry.Refusal.Allowed) {
    check.Answer = entry.Refusal;
  } else if (entry.Exists && !entry.Status.IsRegularFile) {
    check.Answer = Refused(entry.Path, EACCES, NotARegularFile);
  } else {
    // A null status tells MayReplace that there is no old file, which leaves only the directory to
    // check.
    check.Answer = MayReplace(entry.Path, entry.Exists ? &entry.Status : nullptr);
  }
  return check;
}

WriteAnswer CheckCreatingIn(const std::string& dosDir) {
  const HostEntry dir = DirectoryAt(dosDir);
  if (!dir.Refusal.Allowed) return dir.Refusal;
  return MayCreateIn(dir.Path);
}

WriteAnswer CheckCreating(const std::string& dosFile) {
  const HostEntry entry = EntryAt(dosFile);
  if (!entry.Refusal.Allowed) return entry.Refusal;
  // Asks about the directory of the resolved path, so behind a link it is the target's directory.
  // Whether the file exists already makes no difference.
  return MayCreateIn(ParentDirectory(entry.Path));
}

WriteAnswer CheckWritingInPlace(const std::string& dosFile) {
  const HostEntry entry = EntryAt(dosFile);
  if (!entry.Refusal.Allowed) return entry.Refusal;
  return MayWriteInPlace(entry.Path);
}

WriteAnswer CheckOpeningDirectory(const std::string& dosDir) {
  const HostEntry dir = DirectoryAt(dosDir);
  if (!dir.Refusal.Allowed) return dir.Refusal;
  return MayOpenDirectory(dir.Path);
}

std::string FileSystemWithoutOwnersAt(const std::string& dosDir) {
  const HostEntry dir = DirectoryAt(dosDir);
  // An empty result can also mean that the directory was not reached, not just that its file
  // system is not in the list.
  return dir.Refusal.Allowed ? FileSystemWithoutOwners(dir.Path) : std::string();
}
