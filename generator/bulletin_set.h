#pragma once
// Every bulletin file one run of the generator changes, each built up as a
// staged file beside it (common/host/staged_file.h) and put in its place
// only when the run commits the set. A BBS node that shows a bulletin while
// the run goes on sees last run's complete file until then: never the file
// the run has just emptied, never a mail bulletin with only some of the
// mailer nodes' sections.
//
// A file is named by its DOS-form path; two names the path resolver takes
// for one file (the letter case of a name that exists, or of one not yet
// created, in the same directory) share one staged file, so sections and
// emulations that go to the same file still follow one another in it.
//
// Nothing is held in memory: each staged file streams to the disk and keeps
// one file open until the set is committed or dropped. A set dropped
// uncommitted (a run-time failure) removes every temporary and leaves every
// bulletin as it was before the run.
#include <deque>
#include <string>

#include "common/host/staged_file.h"

// One bulletin file of the set.
struct StagedBulletin {
  std::string DosPath;   // the name the run first gave it, staged anew under it
  std::string HostPath;  // where that name led then
  bool Existed = false;  // the file was there then
  StagedFile File;       // its new content
};

// The bulletins of one run, in the order they were first named. Entries
// never move: a StagedFile& taken from the set stays valid until the set
// is committed or dropped.
struct BulletinSet {
  std::deque<StagedBulletin> Bulletins;
};

// Stages the file at dosPath empty (a file already in the set starts over
// empty). Failures raise RunError as StageFile does.
void EmptyBulletin(BulletinSet& set, const std::string& dosPath);

// The staged file to append to for dosPath: the first time the file is
// named it is staged from its present content, afterwards the same staged
// file is returned.
StagedFile& BulletinOutput(BulletinSet& set, const std::string& dosPath);

// The staged file for a bulletin that is written afresh: whatever the set
// held for the file is dropped and it starts over empty.
StagedFile& ReplaceBulletin(BulletinSet& set, const std::string& dosPath);

// Flushes every staged file to the disk, then puts each in its place, in
// the order they were first named, and empties the set. A failure raises
// RunError: a failure to flush leaves every file as it was; a failed rename
// leaves the files renamed before it in place and the rest as they were.
void CommitBulletins(BulletinSet& set);
