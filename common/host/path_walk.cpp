#include "common/host/path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/host/directory_cache.h"
#include "common/host/host_path.h"
#include "common/host/kept_directories.h"
#include "common/host/retried_calls.h"

const char* const LinkOfAnotherUser = "symbolic link owned by another user";
const char* const LinkInOpenDirectory = "symbolic link in a directory anyone may change";

namespace {

// How the walk holds a directory: a way to it (no right to read it is
// needed), the entry itself and never a link's target.
constexpr int HeldDirectory = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

EntryStatus StatusOf(const struct stat& info) {
  EntryStatus status;
  status.IsDirectory = S_ISDIR(info.st_mode);
  status.IsRegularFile = S_ISREG(info.st_mode);
  status.Permissions = info.st_mode & 0777;
  status.Owner = info.st_uid;
  status.Group = info.st_gid;
  status.Size = static_cast<std::int64_t>(info.st_size);
  status.LastWrite = static_cast<std::int64_t>(info.st_mtime);
  status.Device = static_cast<std::uint64_t>(info.st_dev);
  status.Inode = static_cast<std::uint64_t>(info.st_ino);
  return status;
}

// Why the link described by `link`, in the directory open at directoryFd,
// may not be followed; null when it may.
const char* DistrustOf(const struct stat& link, int directoryFd) {
  if (link.st_uid != geteuid() && link.st_uid != 0) return LinkOfAnotherUser;
  struct stat dir {};
  if (fstat(directoryFd, &dir) != 0) return LinkInOpenDirectory;
  const bool openToAll = (dir.st_mode & S_IWOTH) != 0 && (dir.st_mode & S_ISVTX) == 0;
  return openToAll ? LinkInOpenDirectory : nullptr;
}

// The text of the link `name` in the directory open at directoryFd; false
// with errno set when it cannot be read.
bool ReadLinkAt(int directoryFd, const std::string& name, off_t size, std::string& text) {
  std::string buffer(static_cast<std::size_t>(size > 0 ? size : 255) + 1, '\0');
  for (;;) {
    const ssize_t got = readlinkat(directoryFd, name.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    // The link grew since it was examined.
    buffer.resize(buffer.size() * 2);
  }
}

// A component still to be walked.
struct Pending {
  std::string Name;
  bool Shown = true;    // part of the texts of the walk
  bool Folded = false;  // a DOS name, looked up with its letters folded
  int Request = -1;     // its place among the components asked for; -1 for a link's
};

// The keys under which the directories of a walk are kept
// (common/host/kept_directories.h): the walk's start and its kind, then
// one component after another, each key a beginning of the next.
struct WalkKeys {
  std::string Text;              // the key of the last directory
  std::vector<std::size_t> Ends;  // where the key of the directory before component i ends
};

WalkKeys KeysOf(const WalkRequest& request) {
  WalkKeys keys;
  if (!KeepingDirectories()) return keys;
  keys.Text = request.Start;
  keys.Text += '\0';
  keys.Text += request.StartIsDrive ? 'D' : 'H';
  keys.Text += request.FoldNames ? 'F' : 'E';
  for (const std::string_view component : request.Components) {
    keys.Ends.push_back(keys.Text.size());
    keys.Text += '\0';
    keys.Text += component;
  }
  // A text with a NUL in it names nothing the host has; it is not kept.
  if (request.Start.find('\0') != std::string::npos) return WalkKeys();
  for (const std::string_view component : request.Components) {
    if (component.find('\0') != std::string_view::npos) return WalkKeys();
  }
  return keys;
}

// One walk: the directory held, the texts so far and the components to go
// (the next one at the back).
class Walker {
 public:
  explicit Walker(WalkedPath& result) : Result(result) {}

  // Begins at the host's root or at the current directory; `text` starts
  // the texts of the path.
  bool Begin(bool fromRoot, std::string text) {
    Shown = std::move(text);
    Real = fromRoot ? "/" : "";
    Current = Descriptor(OpenPath(fromRoot ? "/" : ".", HeldDirectory));
    if (!Current.IsOpen()) Fail(errno, "");
    return !Over;
  }

  // Begins in a directory that an earlier walk of the same start and
  // components kept.
  bool Resume(const KeptDirectory& kept) {
    Shown = kept.Shown;
    Real = kept.Real;
    Result.OnDrive = kept.OnDrive;
    Result.DriveDevice = kept.DriveDevice;
    Result.DriveInode = kept.DriveInode;
    Current = Descriptor(fcntl(kept.Fd, F_DUPFD_CLOEXEC, 0));
    if (!Current.IsOpen()) Fail(errno, "");
    return !Over;
  }

  // Begins in the directory of an earlier walk, at its last name.
  bool Resume(const WalkedPath& walked) {
    Shown = walked.DirectoryPath;
    Real = walked.DirectoryPath;
    Named = true;
    Current = walked.Directory.Duplicate();
    if (!Current.IsOpen()) Fail(errno, walked.Name);
    return !Over;
  }

  // The components that follow the start, for the texts of a walk that
  // stops before they are pushed.
  void Before(const std::vector<std::string_view>& later) { Later = &later; }

  // Walks the start's own components, every one of them a directory, and
  // takes the directory the walk then holds as the drive's root when
  // `drive`.
  bool WalkStart(std::string_view start, bool drive) {
    Push(HostComponents(start), false, false);
    InStart = true;
    Run();
    InStart = false;
    if (!Over && drive) {
      struct stat info {};
      if (fstat(Current.Get(), &info) != 0) {
        Fail(errno, "");
      } else {
        Result.OnDrive = true;
        Result.DriveDevice = static_cast<std::uint64_t>(info.st_dev);
        Result.DriveInode = static_cast<std::uint64_t>(info.st_ino);
      }
    }
    return !Over;
  }

  void Push(const std::vector<std::string_view>& components, bool shown, bool folded) {
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      Stack.push_back(Pending{std::string(*it), shown, folded, -1});
    }
  }

  // The components asked for from the first-th on, each kept under its
  // key once the walk is in the directory before it.
  void PushRequest(const std::vector<std::string_view>& components, std::size_t first,
                   bool folded, const WalkKeys* keys) {
    Keys = keys != nullptr && !keys->Text.empty() ? keys : nullptr;
    Later = nullptr;
    for (std::size_t i = components.size(); i > first; --i) {
      Stack.push_back(Pending{std::string(components[i - 1]), true, folded,
                              static_cast<int>(i - 1)});
    }
  }

  // Walks what is pushed; a walk whose components end at a directory ends
  // there.
  void Run() {
    while (!Over && !Stack.empty()) {
      Pending next = std::move(Stack.back());
      Stack.pop_back();
      if (Keys != nullptr && next.Request >= 0) Keep(static_cast<std::size_t>(next.Request));
      if (next.Name == "." || next.Name == "..") {
        Dots(next);
      } else if (InStart || !Stack.empty()) {
        IntoDirectory(next);
      } else {
        OntoLastName(next);
      }
    }
    if (!Over && !InStart) FinishAtDirectory();
  }

 private:
  // The directory before the component asked for at `request`.
  void Keep(std::size_t request) {
    KeptDirectory kept;
    kept.Fd = Current.Get();
    kept.Shown = Shown;
    kept.Real = Real;
    kept.OnDrive = Result.OnDrive;
    kept.DriveDevice = Result.DriveDevice;
    kept.DriveInode = Result.DriveInode;
    KeepDirectory(std::string_view(Keys->Text).substr(0, Keys->Ends[request]), kept);
  }

  void Dots(const Pending& next) {
    if (next.Name == "." || AtDriveRoot()) {
      if (next.Name == "." && next.Shown) Shown = JoinPath(Shown, next.Name);
      return;
    }
    Descriptor parent(OpenPathAt(Current.Get(), "..", HeldDirectory));
    if (!parent.IsOpen()) return Fail(errno, next.Shown ? next.Name : "");
    Current = std::move(parent);
    if (next.Shown) Shown = JoinPath(Shown, next.Name);
    Real = JoinPath(Real, next.Name);
  }

  bool AtDriveRoot() const {
    if (!Result.OnDrive) return false;
    struct stat info {};
    return fstat(Current.Get(), &info) == 0 &&
           static_cast<std::uint64_t>(info.st_dev) == Result.DriveDevice &&
           static_cast<std::uint64_t>(info.st_ino) == Result.DriveInode;
  }

  // A DOS name that is not there as spelled is looked up once in the
  // directory held: true when it stands for an entry of another spelling,
  // `name` then being that entry's. An unreadable directory may still be
  // searchable: the name is then taken as given.
  bool FoundFolded(const Pending& next, int error, bool& looked, std::string& name) {
    if (error != ENOENT || !next.Folded || looked) return false;
    looked = true;
    const EntryLookup lookup = LookUpEntryIn(Current.Get(), name);
    if (!lookup.Entry || *lookup.Entry == name) return false;
    name = *lookup.Entry;
    return true;
  }

  void IntoDirectory(const Pending& next) {
    std::string name = next.Name;
    for (bool looked = false;;) {
      const int fd = OpenPathAt(Current.Get(), name.c_str(), HeldDirectory);
      if (fd >= 0) {
        Current = Descriptor(fd);
        if (next.Shown) Shown = JoinPath(Shown, name);
        Real = JoinPath(Real, name);
        return;
      }
      const int error = errno;
      if (FoundFolded(next, error, looked, name)) continue;
      if (error == ENOTDIR || error == ELOOP) {
        // A link, or no directory at all.
        struct stat info {};
        if (fstatat(Current.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode)) {
          return FollowLink(name, info, next.Shown, false);
        }
      }
      if (error == ENOENT || error == ENOTDIR || error == ELOOP) {
        Result.DirectoryMissing = true;
        return Stop(next.Shown ? name : "");
      }
      return Fail(error, next.Shown ? name : "");
    }
  }

  void OntoLastName(const Pending& next) {
    std::string name = next.Name;
    for (bool looked = false;;) {
      struct stat info {};
      if (fstatat(Current.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) return FollowLink(name, info, next.Shown, true);
        return Finish(name, &info);
      }
      const int error = errno;
      if (FoundFolded(next, error, looked, name)) continue;
      if (error == ENOENT) return Finish(name, nullptr);
      return Fail(error, name);
    }
  }

  void FollowLink(const std::string& name, const struct stat& link, bool shown, bool last) {
    const std::string linkPath = JoinPath(shown ? Shown : Real, name);
    const std::string_view at = shown ? std::string_view(name) : std::string_view();
    if (last && shown) NamePath(JoinPath(Shown, name));
    if (Followed == MaxLinksFollowed) return Fail(ELOOP, at);
    ++Followed;
    if (const char* reason = DistrustOf(link, Current.Get())) {
      Result.Refused = true;
      Result.RefusedLink = linkPath;
      Result.Reason = reason;
      return Stop(at);
    }
    std::string text;
    if (!ReadLinkAt(Current.Get(), name, link.st_size, text)) return Fail(errno, at);
    if (text.empty()) return Fail(ENOENT, at);
    // The link at the last name leads to the entry meant, whose path is
    // seen from the link's directory; one on the way is a directory that
    // the path goes on through.
    const bool targetShown = last && shown;
    if (!targetShown && shown) Shown = JoinPath(Shown, name);
    if (text[0] == '/') {
      Current = Descriptor(OpenPath("/", HeldDirectory));
      if (!Current.IsOpen()) return Fail(errno, "");
      Real = "/";
      if (targetShown) Shown = "/";
    }
    Push(HostComponents(text), targetShown, false);
  }

  void Finish(const std::string& name, const struct stat* info) {
    NamePath(JoinPath(Shown, name));
    Result.TargetPath = JoinPath(Shown, name);
    Result.DirectoryPath = Shown.empty() ? "." : Shown;
    Result.Name = name;
    Result.Exists = info != nullptr;
    if (info != nullptr) Result.Status = StatusOf(*info);
    Result.Directory = std::move(Current);
    Over = true;
  }

  void FinishAtDirectory() {
    struct stat info {};
    if (fstat(Current.Get(), &info) != 0) return Fail(errno, "");
    const std::string text = Shown.empty() ? "." : Shown;
    NamePath(text);
    Result.TargetPath = text;
    Result.DirectoryPath = text;
    Result.Name = ".";
    Result.Exists = true;
    Result.Status = StatusOf(info);
    Result.Directory = std::move(Current);
    Over = true;
  }

  void Fail(int error, std::string_view at) {
    Result.Errno = error;
    Stop(at);
  }

  // The walk ends before the last name: the texts are the path so far and
  // the rest as given.
  void Stop(std::string_view at) {
    std::string text = at.empty() ? Shown : JoinPath(Shown, at);
    for (auto it = Stack.rbegin(); it != Stack.rend(); ++it) {
      if (it->Shown) text = JoinPath(text, it->Name);
    }
    if (Later != nullptr) {
      for (const std::string_view component : *Later) text = JoinPath(text, component);
    }
    NamePath(text);
    Result.TargetPath = std::move(text);
    Result.Directory.Close();
    Over = true;
  }

  // The path as named: the first text the walk gives its last name.
  void NamePath(const std::string& text) {
    if (Named) return;
    Result.HostPath = text;
    Named = true;
  }

  WalkedPath& Result;
  Descriptor Current;
  std::string Shown;  // the path's text to Current
  std::string Real;   // where Current is, links followed (names a refused link on the way)
  std::vector<Pending> Stack;
  const std::vector<std::string_view>* Later = nullptr;  // still to come after the start
  const WalkKeys* Keys = nullptr;  // when the directories are kept
  int Followed = 0;
  bool InStart = false;
  bool Named = false;
  bool Over = false;
};

}  // namespace

bool Reached(const WalkedPath& walked) {
  return !walked.DriveAbsent && !walked.DirectoryMissing && !walked.Refused &&
         walked.Errno == 0 && walked.Directory.IsOpen();
}

std::vector<std::string_view> HostComponents(std::string_view hostPath) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= hostPath.size(); ++i) {
    if (i == hostPath.size() || hostPath[i] == '/') {
      if (i > start) components.push_back(hostPath.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

WalkedPath Walk(const WalkRequest& request) {
  WalkedPath result;
  Walker walker(result);
  const WalkKeys keys = KeysOf(request);
  // The walk goes on from the last directory on its way that a walk of the
  // run has kept, when there is one.
  for (std::size_t i = keys.Ends.size(); i > 0; --i) {
    const std::string_view key = std::string_view(keys.Text).substr(0, keys.Ends[i - 1]);
    if (const KeptDirectory* kept = FindKeptDirectory(key)) {
      if (!walker.Resume(*kept)) return result;
      walker.PushRequest(request.Components, i - 1, request.FoldNames, &keys);
      walker.Run();
      return result;
    }
  }
  const bool fromRoot = !request.Start.empty() && request.Start[0] == '/';
  walker.Before(request.Components);
  if (!walker.Begin(fromRoot, request.Start)) return result;
  if (!walker.WalkStart(request.Start, request.StartIsDrive)) return result;
  walker.PushRequest(request.Components, 0, request.FoldNames, &keys);
  walker.Run();
  return result;
}

WalkedPath WalkHostPath(const std::string& hostPath) {
  WalkRequest request;
  request.Start = !hostPath.empty() && hostPath[0] == '/' ? "/" : "";
  request.Components = HostComponents(hostPath);
  return Walk(request);
}

WalkedPath WalkOnFrom(const WalkedPath& walked) {
  WalkedPath result;
  result.HostPath = walked.HostPath;
  result.OnDrive = walked.OnDrive;
  result.DriveDevice = walked.DriveDevice;
  result.DriveInode = walked.DriveInode;
  Walker walker(result);
  if (!walker.Resume(walked)) return result;
  walker.Push({walked.Name}, true, false);
  walker.Run();
  return result;
}
