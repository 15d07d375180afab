#include "generator/bulletin_set.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/dos_path.h"
#include "common/host/file_access.h"

namespace {

// The directory part of a host path (up to and with its last "/") and the
// name after it.
std::size_t NameStart(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

bool SameLettersFolded(std::string_view a, std::string_view b) {
  const auto fold = [](char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&fold](char x, char y) { return fold(x) == fold(y); });
}

// Two names lead to one file when the resolver took them to the same host
// path, or to one directory and names that differ only in letter case while
// at least one of them was not there yet: the first of them to be created
// is the one the other then resolves to. Two files that both exist under
// names differing in case stay two files.
bool SameFile(const StagedBulletin& staged, const std::string& hostPath, bool exists) {
  if (staged.HostPath == hostPath) return true;
  if (staged.Existed && exists) return false;
  const std::size_t at = NameStart(staged.HostPath);
  if (NameStart(hostPath) != at || staged.HostPath.compare(0, at, hostPath, 0, at) != 0) {
    return false;
  }
  return SameLettersFolded(std::string_view(staged.HostPath).substr(at),
                           std::string_view(hostPath).substr(at));
}

StagedBulletin* Find(BulletinSet& set, const std::string& hostPath, bool exists) {
  for (StagedBulletin& staged : set.Bulletins) {
    if (SameFile(staged, hostPath, exists)) return &staged;
  }
  return nullptr;
}

// The set's staged file for dosPath, begun with `start` unless the set
// holds the file already (restarted with `start` when `restart`).
StagedFile& Stage(BulletinSet& set, const std::string& dosPath, StagedStart start, bool restart) {
  const std::string hostPath = ResolveDosPath(dosPath).HostPath;
  const bool exists = FileExists(dosPath);
  if (StagedBulletin* staged = Find(set, hostPath, exists)) {
    // The file the set holds is staged anew from the disk only when it is
    // rewritten: the old temporary goes when the new one takes its place.
    // Under the first name, so that a file not yet created is created
    // under the name it was first given.
    if (restart) staged->File = StageFile(staged->DosPath, start);
    return staged->File;
  }
  // StageFile raises the failures of a name that cannot be written, before
  // the set takes it.
  StagedFile file = StageFile(dosPath, start);
  set.Bulletins.push_back(StagedBulletin{dosPath, hostPath, exists, std::move(file)});
  return set.Bulletins.back().File;
}

}  // namespace

void EmptyBulletin(BulletinSet& set, const std::string& dosPath) {
  Stage(set, dosPath, StagedStart::Empty, true);
}

StagedFile& BulletinOutput(BulletinSet& set, const std::string& dosPath) {
  return Stage(set, dosPath, StagedStart::OldContent, false);
}

StagedFile& ReplaceBulletin(BulletinSet& set, const std::string& dosPath) {
  return Stage(set, dosPath, StagedStart::Empty, true);
}

void CommitBulletins(BulletinSet& set) {
  std::vector<StagedFile*> files;
  files.reserve(set.Bulletins.size());
  for (StagedBulletin& staged : set.Bulletins) files.push_back(&staged.File);
  // Every new content is on the disk before the first of them takes its
  // place: the contents go to the disk side by side.
  for (const StagedFile* file : files) StartWritingOut(*file);
  FlushStagedFiles(files);
  // The renames then follow one another with nothing in between, not even
  // the freeing of the old contents: those are held until all are done.
  std::vector<FileHandle> replaced;
  replaced.reserve(files.size());
  for (const StagedFile* file : files) replaced.push_back(HoldReplacedFile(*file));
  for (StagedFile* file : files) PlaceStagedFile(*file);
  // The old contents go while the directories are flushed; a directory's
  // new entries are all on the disk after one flush of it.
  const Alongside releasing = ReleaseReplacedFilesAlongside(replaced);
  std::vector<std::string_view> flushed;
  for (const StagedFile* file : files) {
    const std::string_view directory =
        std::string_view(file->TargetPath).substr(0, NameStart(file->TargetPath));
    if (std::find(flushed.begin(), flushed.end(), directory) != flushed.end()) continue;
    flushed.push_back(directory);
    SyncPlacedDirectory(*file);
  }
  set.Bulletins.clear();
}
