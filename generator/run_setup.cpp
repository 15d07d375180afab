/*
 * Works out the directories, names and flags of a run, stopping at the first that cannot be used.
 * Results pass on through the records: ReadMailer leaves the log directory and the node count that
 * MailerFilePath and ImportNodeHasFiles go by. FatalError does not return, so the code after a
 * check can take it as passed.
 */
#include "generator/run_setup.h"

#include <algorithm>

#include "common/host/file_access.h"
#include "common/mailer_setup.h"
#include "common/text.h"
#include "generator/fatal_error.h"
#include "generator/mailer_nodes.h"
#include "generator/ra_files.h"

std::string DirectoryText(const std::string& value) {
  // For example, "c:\fd" becomes "C:\FD\", while an empty value stays empty, which lets ReadMailer
  // test for an unset variable afterwards.
  return UpperCase(AddTrailingBackslash(value));
}

bool AnyNameSet(const BulletinNames& names) {
  for (const std::string& name : names.Name) {
    if (!name.empty()) return true;
  }
  return false;
}

void CheckSomethingToProduce(Console& console, const Settings& settings, RunContext& run) {
  bool anyName = false;
  for (BulletinKind kind : CountedKinds) anyName = anyName || AnyNameSet(NamesOf(settings, kind));
  // Tested before the emulations: with both all names and all emulations off, the run ends with
  // 52, not 51.
  if (!anyName) FatalError(console, run, AllBulletinsOff);
  if (!settings.ASCII && !settings.ANSi && !settings.AVATAR) {
    FatalError(console, run, AllEmulationsOff);
  }
  run.InboundMailEnabled = AnyNameSet(NamesOf(settings, BulletinKind::Inbound));
  run.OutboundMailEnabled = AnyNameSet(NamesOf(settings, BulletinKind::Outbound));
}

void ReadRemoteAccess(Console& console, RunContext& run) {
  run.RaDir = UpperCase(run.Env.Ra);
  if (run.RaDir.empty()) FatalError(console, run, RaNotSet);
  // Checked before the backslash is added, so the stop's message shows the directory without one,
  // as in "C:\NOTHERE".
  if (!DirectoryExists(run.RaDir)) FatalError(console, run, RaDirMissing);
  run.RaDir = AddTrailingBackslash(run.RaDir);

  // The two failing cases need no break because FatalError throws.
  switch (ReadRaConfig(run.RaDir, run)) {
    case RaConfigRead: break;
    case RaConfigMissing: FatalError(console, run, RaConfigCannotOpen);
    case RaConfigNotOpenable: FatalError(console, run, RaConfigShareFailed);
  }
  // Written before the two directory checks, so the paths are on the console even when one of them
  // is missing.
  WriteLabelled(console, "Sysop Name  : ", run.SysopName);
  WriteLabelled(console, "System Name : ", run.SystemName);
  WriteLabelled(console, "System Path : ", run.SystemPath);
  WriteLabelled(console, "TextFiles   : ", run.TextFilesPath);
  WriteColouredLine(console, 7, "");

  if (!DirectoryExists(run.SystemPath)) FatalError(console, run, SystemPathMissing);
  if (!DirectoryExists(run.TextFilesPath)) FatalError(console, run, TextFilesPathMissing);
}

void ReadMailer(Console& console, Settings& settings, RunContext& run) {
  const bool frontDoor = settings.MailerIsFrontDoor;
  run.MailerDir = DirectoryText(frontDoor ? run.Env.Fd : run.Env.Im);
  if (run.MailerDir.empty()) FatalError(console, run, frontDoor ? FdNotSet : ImNotSet);
  if (!DirectoryExists(run.MailerDir)) FatalError(console, run, MailerDirMissing);
  const std::string setup = run.MailerDir + std::string(MailerSetupFileName(frontDoor));
  // Missing or there but not to be opened: either way the set-up is unknown.
  if (ReadMailerSetup(setup, settings.MailerSoftwareName, run) != SetupRead) {
    FatalError(console, run, frontDoor ? SetupFdCannotOpen : FdSysCannotOpen);
  }
  if (!DirectoryExists(run.MailerLogDir)) FatalError(console, run, MailerLogDirMissing);
  // Brought into range here because ImportNodeHasFiles uses it as its upper bound.
  settings.MailerNodes = static_cast<std::int16_t>(MailerNodesInUse(settings.MailerNodes));
}

std::string MailerFilePath(const Settings& settings, const RunContext& run,
                           HistoryFileKind kind, int node) {
  // The cast keeps the low 8 bits: node 257 gets the file name of node 1.
  return run.MailerLogDir +
         HistoryFileName(settings.MailerSoftwareName, kind, static_cast<std::uint8_t>(node));
}

bool ImportNodeHasFiles(const Settings& settings, std::int16_t node) {
  const bool perLine = settings.MailerSoftware == MailerFd220 || settings.MailerIsInterMail;
  // With 4 nodes and files per line, nodes 0 and 5 have none.
  return !perLine || (node >= 1 && node <= settings.MailerNodes);
}
