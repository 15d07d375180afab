#include "common/host/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/host/dos_path.h"
#include "common/host/host_error.h"
#include "common/run_error.h"

namespace {

constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;

// Temporary names tried before giving up (each is created exclusively).
constexpr int TemporaryAttempts = 100;

// The temporary file while it is being written: removed again unless it
// has been renamed over the target.
struct TemporaryFile {
  std::string Path;
  int Descriptor = -1;
  bool Kept = false;

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (Descriptor >= 0) close(Descriptor);
    if (!Kept && !Path.empty()) unlink(Path.c_str());
  }
};

std::string DirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// The file that is really replaced: a symbolic link stays a link, the file
// it points to gets the new content. A dangling link is replaced itself.
std::string TargetOf(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return hostPath;
  const std::unique_ptr<char, decltype(&free)> real(realpath(hostPath.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : hostPath;
}

// The DOS error of a failed create in the target's directory.
int CreateError(int hostErrno) {
  return hostErrno == ENOENT ? PathNotFound : DosErrorOf(hostErrno, HostIo::Write);
}

// Creates a new temporary file next to target, with the permission bits
// that a new file gets (the mode is adjusted afterwards for an existing
// target).
void CreateTemporary(TemporaryFile& temporary, const std::string& target,
                     std::source_location where) {
  const std::string stem = target + "." + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
    const std::string candidate = stem + std::to_string(attempt) + ".tmp";
    const int fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      temporary.Path = candidate;
      temporary.Descriptor = fd;
      return;
    }
    if (errno != EEXIST) throw RunError(CreateError(errno), where);
  }
  throw RunError(CreateError(EEXIST), where);
}

// The old file's permission bits and, when the host lets us, its owner, so
// that the programs that used it still may.
void CopyOwnership(const TemporaryFile& temporary, const struct stat& old,
                   std::source_location where) {
  if (fchmod(temporary.Descriptor, old.st_mode & 07777) != 0) {
    RaiseHostError(errno, HostIo::Write, where);
  }
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Only a privileged user may give a file away; without that right the
    // file simply belongs to whoever saved it.
    (void)!fchown(temporary.Descriptor, old.st_uid, old.st_gid);
  }
}

void WriteAll(int fd, std::string_view bytes, std::source_location where) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      RaiseHostError(errno, HostIo::Write, where);
    }
    done += static_cast<std::size_t>(wrote);
  }
}

// After the rename the new name is on the disk once the directory is; a
// host that cannot flush a directory still has the file in place.
void FlushDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace

void ReplaceFileAtomically(const std::string& dosPath, std::string_view bytes,
                           std::source_location where) {
  if (dosPath.empty()) throw RunError(FileNotFound, where);
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (resolved.DriveAbsent || resolved.DirectoryMissing) throw RunError(PathNotFound, where);
  if (EndsInSeparator(dosPath)) {
    struct stat info {};
    const bool isDirectory = stat(resolved.HostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    throw RunError(isDirectory ? AccessDenied : FileNotFound, where);
  }

  const std::string target = TargetOf(resolved.HostPath);
  // A directory of that name stays; the rename below refuses to replace it.
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0 && !S_ISDIR(old.st_mode);

  TemporaryFile temporary;
  CreateTemporary(temporary, target, where);
  if (existed) CopyOwnership(temporary, old, where);
  WriteAll(temporary.Descriptor, bytes, where);
  if (fsync(temporary.Descriptor) != 0) RaiseHostError(errno, HostIo::Write, where);
  const int fd = temporary.Descriptor;
  temporary.Descriptor = -1;
  if (close(fd) != 0) RaiseHostError(errno, HostIo::Write, where);
  if (std::rename(temporary.Path.c_str(), target.c_str()) != 0) {
    RaiseHostError(errno, HostIo::Write, where);
  }
  temporary.Kept = true;
  FlushDirectory(DirectoryOf(target));
}
