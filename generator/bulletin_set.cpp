#include "generator/bulletin_set.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/host/dos_path.h"
#include "common/host/file_access.h"
#include "common/host/host_path.h"
#include "common/letter_case.h"

namespace {

// Two names lead to one file when the resolver took them to the same host
// path, or to one directory and names that differ only in letter case while
// at least one of them was not there yet: the first of them to be created
// is the one the other then resolves to. Two files that both exist under
// names differing in case stay two files.
bool SameFile(const StagedBulletin& staged, const std::string& hostPath, bool exists) {
  if (staged.HostPath == hostPath) return true;
  if (staged.Existed && exists) return false;
  const std::string_view name = LastName(staged.HostPath);
  const std::string_view other = LastName(hostPath);
  const std::size_t at = staged.HostPath.size() - name.size();
  if (hostPath.size() - other.size() != at || staged.HostPath.compare(0, at, hostPath, 0, at) != 0) {
    return false;
  }
  return SameLettersFolded(name, other);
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
  CommitStagedFiles(files);
  set.Bulletins.clear();
}
