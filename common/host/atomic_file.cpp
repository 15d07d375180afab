#include "common/host/atomic_file.h"

#include "common/host/dos_path.h"
#include "common/host/staged_file.h"
#include "common/host/temporary_file.h"

void ReplaceFileAtomically(const std::string& dosPath, std::string_view bytes,
                           SourcePlace where) {
  // What a save killed outright left beside the file goes first.
  const WalkedPath walked = WalkDosPath(dosPath);
  if (Reached(walked)) RemoveStaleTemporaries(walked.Directory.Get());
  StagedFile staged = StageFile(dosPath, StagedStart::Empty, where);
  StageBytes(staged, bytes, where);
  CommitStagedFile(staged, where);
}
