#include "generator/bulletin_pass.h"

#include <set>

#include "common/host/file_access.h"
#include "common/host/file_handle.h"
#include "common/host/staged_file.h"
#include "common/run_error.h"
#include "common/text.h"
#include "generator/callers_bulletin.h"
#include "generator/fatal_error.h"
#include "generator/fax_bulletins.h"
#include "generator/fax_log.h"
#include "generator/last_calls_pass.h"
#include "generator/mail_bulletins.h"
#include "generator/mailer_files.h"
#include "generator/mailer_nodes.h"
#include "generator/ra_files.h"
#include "generator/run_setup.h"

namespace {

// Every file of the five bulletins starts the run empty, set names of
// switched-off emulations too: a sent-fax bulletin of an earlier day never
// stands as today's when this run writes none. LASTCALL.BBS exists
// afterwards.
void PrepareFiles(const Settings& settings, const RunContext& run, BulletinSet& bulletins) {
  for (BulletinKind kind : AllBulletinKinds) {
    for (Emulation e : AllEmulations) {
      EmptyBulletinFile(bulletins, run.TextFilesPath, NameOf(NamesOf(settings, kind), e));
    }
  }
  // Created only when there is nothing of that name: a file that the BBS
  // creates at the same moment is the BBS's.
  const std::string lastCalls = LastCallBbsPath(run);
  if (!FileExists(lastCalls)) {
    FileHandle file = CreateNewFile(lastCalls);
    if (!file.IsOpen() && file.OpenError() != DosError::FileExists) RaiseOpenError(file);
    file.Close();
  }
}

void WriteCallers(Console& console, const Settings& settings, RunContext& run, BulletinSet& bulletins) {
  // The local speed is known before anything looks at a local call: the
  // import marks a local caller with the speed the bulletin shows.
  ReadLocalSpeed(settings, run);
  run.LastCallerCount = 0;
  run.LastCaller = BbsCallRecord{};
  // One reading of LASTCALL.BBS for the scan and every emulation's bulletin.
  LastCallsPass pass;
  if (!BeginLastCallsPass(pass, run, settings.RA_To_Mailer_Import)) {
    FatalError(console, run, LastCallBbsShareFailed);
  }
  WriteColouredLine(console, 7, "Processing RemoteAccess last callers");
  if (WriteCallersAndScan(pass, settings, run, bulletins) ==
      CallersOutcome::LastCallsFail) {
    FatalError(console, run, LastCallBbsShareFailed);
  }
}

void WriteFaxes(Console& console, const Settings& settings, RunContext& run, BulletinSet& bulletins) {
  run.LastFaxCount = 0;
  run.LastFax = FaxEntry{};
  if (run.FaxLogDir.empty()) return;
  if (settings.Fax_To_Mailer_Import) ScanInboundFaxes(settings, run);
  WriteColouredLine(console, 7, "Processing BGFAX Inbound call log");
  for (Emulation e : AllEmulations) {
    WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, BulletinKind::FaxIn), e,
                     FaxDirection::Received);
  }
  WriteColouredLine(console, 7, "Processing BGFAX Outbound call log");
  for (Emulation e : AllEmulations) {
    WriteFaxBulletin(settings, run, bulletins, NamesOf(settings, BulletinKind::FaxOut), e,
                     FaxDirection::Sent);
  }
}

// The history files of every node, created when missing, and one mail
// section per history file, read in node order. Nodes that share their
// files (the mailer versions with one set of files for all lines) add it
// once.
void WriteMailHistories(Console& console, const Settings& settings, RunContext& run,
                        BulletinSet& bulletins) {
  WriteColoured(console, 7, "Processing ");
  WriteColoured(console, 7, settings.MailerIsFrontDoor ? "FrontDoor " : "InterMail ");
  WriteColouredLine(console, 7, "History");
  std::set<std::string> done;
  for (int node = 1; node <= settings.MailerNodes; ++node) {
    const std::string inbound = MailerFilePath(settings, run, InboundHistory, node);
    const std::string outbound = MailerFilePath(settings, run, OutboundHistory, node);
    if (!FileExists(inbound) && !CreateHistoryFile(inbound, run.Now.Local)) {
      FatalError(console, run, InboundHisShareFailed);
    }
    if (!FileExists(outbound) && !CreateHistoryFile(outbound, run.Now.Local)) {
      FatalError(console, run, OutboundHisShareFailed);
    }
    const struct {
      bool Enabled;
      const std::string& Path;
      MailDirection Direction;
    } histories[] = {{run.InboundMailEnabled, inbound, MailDirection::Inbound},
                     {run.OutboundMailEnabled, outbound, MailDirection::Outbound}};
    for (const auto& history : histories) {
      if (!history.Enabled || !done.insert(UpperCase(history.Path)).second) continue;
      if (WriteMailBulletins(settings, run, bulletins, history.Path, history.Direction) ==
          MailOutcome::HistoryFail) {
        FatalError(console, run, MailHistoryStop(history.Direction));
      }
    }
  }
}

// Removes the temporaries that runs killed outright left in the
// text-files directory. Nothing depends on it: a removal that fails is
// left to the next run.
void RemoveStaleBulletins(const std::string& textFilesPath) {
  try {
    RemoveStaleStagedFiles(textFilesPath);
  } catch (const RunError&) {
    // Left to the next run.
  }
}

}  // namespace

// The empty file replaces the old one whole when the set is committed: a
// BBS node reading last run's bulletin until then reads it to its end.
void EmptyBulletinFile(BulletinSet& bulletins, const std::string& directory,
                       const std::string& name) {
  if (name.empty()) return;
  EmptyBulletin(bulletins, directory + name);
}

// From the emptying of the bulletins to the last bulletin writer, every one staged
// in bulletins. A planned stop on the way puts them in place as they stand
// before it ends the run; a run-time failure leaves them all unplaced.
void WriteBulletins(Console& console, Settings& settings, RunContext& run, BulletinSet& bulletins) {
  RemoveStaleBulletins(run.TextFilesPath);
  try {
    PrepareFiles(settings, run, bulletins);
    WriteCallers(console, settings, run, bulletins);
    WriteFaxes(console, settings, run, bulletins);
    if (settings.MailerSoftware != MailerNone) {
      ReadMailer(console, settings, run);
      WriteMailHistories(console, settings, run, bulletins);
    }
  } catch (const PlannedStop&) {
    // Failing to place them makes the end a run-time failure instead.
    CommitBulletins(bulletins);
    throw;
  }
  CommitBulletins(bulletins);
}
