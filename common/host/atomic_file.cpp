#include "common/host/atomic_file.h"

#include "common/host/staged_file.h"

void ReplaceFileAtomically(const std::string& dosPath, std::string_view bytes, SourcePlace where) {
  StagedFile staged = StageFile(dosPath, StagedStart::Empty, where);
  StageBytes(staged, bytes, where);
  CommitStagedFile(staged, where);
}
