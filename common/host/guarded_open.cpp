#include "common/host/guarded_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/host/directory_cache.h"
#include "common/host/host_path.h"
#include "common/host/retried_calls.h"
#include "common/run_error.h"

const char* const NotARegularFile = "not a regular file";

namespace {

constexpr const char* LinkOfAnotherUser = "symbolic link owned by another user";
constexpr const char* LinkInOpenDirectory =
    "symbolic link in a directory anyone may change";

// Why the link at hostPath (described by link) may not be followed; null
// when it may.
const char* DistrustOf(const std::string& hostPath, const struct stat& link) {
  if (link.st_uid != geteuid() && link.st_uid != 0) return LinkOfAnotherUser;
  struct stat dir {};
  if (stat(ParentDirectory(hostPath).c_str(), &dir) != 0) return LinkInOpenDirectory;
  const bool openToAll = (dir.st_mode & S_IWOTH) != 0 && (dir.st_mode & S_ISVTX) == 0;
  return openToAll ? LinkInOpenDirectory : nullptr;
}

// The text of the link at hostPath; false with errno set when unreadable.
bool ReadLink(const std::string& hostPath, const struct stat& link, std::string& text) {
  std::vector<char> buffer(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1);
  for (;;) {
    const ssize_t got = readlink(hostPath.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    // The link grew since it was examined.
    buffer.resize(buffer.size() * 2);
  }
}

// Where the link text leads, seen from the link's own directory.
std::string LinkDestination(const std::string& linkPath, const std::string& text) {
  if (!text.empty() && text[0] == '/') return text;
  return JoinPath(ParentDirectory(linkPath), text);
}

HostOpen Refusal(const std::string& hostPath, const char* reason) {
  HostOpen result;
  result.Refused = true;
  result.HostPath = hostPath;
  result.Reason = reason;
  return result;
}

HostOpen Failure(const std::string& hostPath, int error) {
  HostOpen result;
  result.Errno = error;
  result.HostPath = hostPath;
  return result;
}

// Takes back the no-wait mode the file was opened in, for the reads and
// writes that follow. Of the flags an open sets, O_NONBLOCK is the only
// one F_SETFL changes that the open set: setting none clears it alone.
bool MakeBlocking(int fd) { return fcntl(fd, F_SETFL, 0) == 0; }

EntryStatus StatusOf(const struct stat& info) {
  EntryStatus status;
  status.IsDirectory = S_ISDIR(info.st_mode);
  status.IsRegularFile = S_ISREG(info.st_mode);
  status.Permissions = info.st_mode & 0777;
  status.Owner = info.st_uid;
  status.Group = info.st_gid;
  return status;
}

}  // namespace

HostTarget FollowTrustedLinks(const std::string& hostPath) {
  HostTarget target;
  target.Path = hostPath;
  for (int followed = 0;; ++followed) {
    struct stat info {};
    if (lstat(target.Path.c_str(), &info) != 0) {
      // Nothing there: the way ends at a name still to be created.
      if (errno != ENOENT) target.Errno = errno;
      return target;
    }
    if (!S_ISLNK(info.st_mode)) {
      target.Exists = true;
      target.Status = StatusOf(info);
      return target;
    }
    if (followed == MaxLinksFollowed) {
      target.Errno = ELOOP;
      return target;
    }
    if (const char* reason = DistrustOf(target.Path, info)) {
      target.Refused = true;
      target.Reason = reason;
      return target;
    }
    std::string text;
    if (!ReadLink(target.Path, info, text)) {
      target.Errno = errno;
      return target;
    }
    target.Path = LinkDestination(target.Path, text);
  }
}

HostOpen OpenRegularFile(const std::string& hostPath, int access) {
  // A link put in place of the file between the look and the open makes
  // the open fail (ELOOP); the way is then looked at again.
  for (int attempt = 0; attempt <= MaxLinksFollowed; ++attempt) {
    const HostTarget target = FollowTrustedLinks(hostPath);
    if (target.Refused) return Refusal(target.Path, target.Reason.c_str());
    if (target.Errno != 0) return Failure(target.Path, target.Errno);
    if (!target.Exists) return Failure(target.Path, ENOENT);
    if (target.Status.IsDirectory) return Failure(target.Path, EISDIR);
    if (!target.Status.IsRegularFile) return Refusal(target.Path, NotARegularFile);

    const int fd =
        OpenPath(target.Path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ELOOP) continue;
      return Failure(target.Path, errno);
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !MakeBlocking(fd)) {
      CloseDescriptor(fd);
      return Refusal(target.Path, NotARegularFile);
    }
    HostOpen result;
    result.Fd = fd;
    result.HostPath = target.Path;
    return result;
  }
  return Failure(hostPath, ELOOP);
}

HostOpen CreateRegularFile(const std::string& hostPath, int access, unsigned mode) {
  const HostTarget target = FollowTrustedLinks(hostPath);
  if (target.Refused) return Refusal(target.Path, target.Reason.c_str());
  if (target.Errno != 0) return Failure(target.Path, target.Errno);
  // O_EXCL never follows a link nor opens anything that is there already.
  const int fd =
      OpenPath(target.Path.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
  if (fd < 0) return Failure(target.Path, errno);
  ForgetDirectoryListing(target.Path);
  HostOpen result;
  result.Fd = fd;
  result.HostPath = target.Path;
  return result;
}

void RaiseRefusal(const std::string& hostPath, const std::string& reason,
                  SourcePlace where) {
  throw RunError(DosError::AccessDenied, hostPath, reason, where);
}
