#include "common/host/atomic_file.h"

#include "common/host/dos_path.h"
#include "common/host/host_path.h"
#include "common/host/staged_file.h"
#include "common/host/temporary_file.h"

void ReplaceFileAtomically(const std::string& dosPath, std::string_view bytes,
                           SourcePlace where) {
  // What a save killed outright left beside the file goes first.
  const ResolvedPath resolved = ResolveDosPath(dosPath);
  if (LeadsToTheHost(resolved)) RemoveStaleTemporaries(ParentDirectory(resolved.HostPath));
  StagedFile staged = StageFile(dosPath, StagedStart::Empty, where);
  StageBytes(staged, bytes, where);
  CommitStagedFile(staged, where);
}
