#include "common/host/guarded_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/host/directory_cache.h"
#include "common/host/retried_calls.h"
#include "common/run_error.h"

const char* const NotARegularFile = "not a regular file";

namespace {

HostOpen Refusal(const std::string& hostPath, const std::string& reason) {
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

HostOpen Opened(const std::string& hostPath, int fd) {
  HostOpen result;
  result.Fd = fd;
  result.HostPath = hostPath;
  return result;
}

// Takes back the no-wait mode the file was opened in, for the reads and
// writes that follow. Of the flags an open sets, O_NONBLOCK is the only
// one F_SETFL changes that the open set: setting none clears it alone.
bool MakeBlocking(int fd) { return fcntl(fd, F_SETFL, 0) == 0; }

// What a walk tells of the way to its last name: a refusal or a failure on
// the way, or nothing (Fd -1, Errno 0) when the way is there.
HostOpen WayTo(const WalkedPath& walked) {
  if (walked.Refused) return Refusal(walked.RefusedLink, walked.Reason);
  if (walked.Errno != 0) return Failure(walked.TargetPath, walked.Errno);
  if (!Reached(walked)) return Failure(walked.TargetPath, ENOENT);
  return HostOpen();
}

// Opens the last name of the walk with `open` (the directory's descriptor
// and the name to an open descriptor, or -1 with errno set). A link found
// there by the open (it came since the walk looked: ELOOP, or ENOTDIR for
// an open of a directory) is judged by the walk, and the open is made
// again where a trusted one leads.
template <typename Check, typename Open>
HostOpen OpenAtTheEnd(const WalkedPath& walked, Check check, Open open) {
  WalkedPath again;
  const WalkedPath* at = &walked;
  for (int attempt = 0; attempt <= MaxLinksFollowed; ++attempt) {
    HostOpen way = WayTo(*at);
    if (way.Refused || way.Errno != 0) return way;
    HostOpen checked = check(*at);
    if (checked.Refused || checked.Errno != 0) return checked;
    const int fd = open(at->Directory.Get(), at->Name.c_str());
    if (fd >= 0) return Opened(at->TargetPath, fd);
    if (errno != ELOOP && errno != ENOTDIR) return Failure(at->TargetPath, errno);
    again = WalkOnFrom(*at);
    at = &again;
  }
  return Failure(walked.TargetPath, ELOOP);
}

}  // namespace

HostOpen OpenRegularFile(const WalkedPath& walked, int access) {
  const auto check = [](const WalkedPath& at) {
    if (!at.Exists) return Failure(at.TargetPath, ENOENT);
    if (at.Status.IsDirectory) return Failure(at.TargetPath, EISDIR);
    if (!at.Status.IsRegularFile) return Refusal(at.TargetPath, NotARegularFile);
    return HostOpen();
  };
  const auto open = [access](int directoryFd, const char* name) {
    return OpenPathAt(directoryFd, name,
                      access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  };
  HostOpen result = OpenAtTheEnd(walked, check, open);
  if (result.Fd < 0) return result;
  struct stat opened {};
  if (fstat(result.Fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !MakeBlocking(result.Fd)) {
    CloseDescriptor(result.Fd);
    return Refusal(result.HostPath, NotARegularFile);
  }
  return result;
}

HostOpen CreateRegularFile(const WalkedPath& walked, int access, unsigned mode) {
  // O_EXCL never follows a link nor opens anything that is there already.
  const auto check = [](const WalkedPath&) { return HostOpen(); };
  const auto open = [access, mode](int directoryFd, const char* name) {
    const int fd = OpenPathAt(directoryFd, name,
                              access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) ForgetDirectoryListing(directoryFd);
    return fd;
  };
  return OpenAtTheEnd(walked, check, open);
}

HostOpen OpenDirectory(const WalkedPath& walked, int access) {
  const auto check = [](const WalkedPath& at) {
    if (!at.Exists) return Failure(at.TargetPath, ENOENT);
    if (!at.Status.IsDirectory) return Failure(at.TargetPath, ENOTDIR);
    return HostOpen();
  };
  const auto open = [access](int directoryFd, const char* name) {
    return OpenPathAt(directoryFd, name,
                      access | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  };
  return OpenAtTheEnd(walked, check, open);
}

void RaiseRefusal(const std::string& hostPath, const std::string& reason, SourcePlace where) {
  throw RunError(DosError::AccessDenied, hostPath, reason, where);
}

void RaiseWalkRefusal(const WalkedPath& walked, SourcePlace where) {
  if (walked.Refused) RaiseRefusal(walked.RefusedLink, walked.Reason, where);
}
