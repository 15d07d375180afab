#include "generator/call_imports.h"

#include <string>

#include "common/host/file_access.h"
#include "common/text.h"
#include "generator/fatal_error.h"
#include "generator/last_call_import.h"
#include "generator/mailer_files.h"
#include "generator/run_setup.h"

namespace {

// One import into the last-call file of ImportNode, created when missing.
// A node without files of its own is passed over.
void ImportInto(Console& console, const Settings& settings, RunContext& run, ImportKind kind) {
  if (!ImportNodeHasFiles(settings, run.ImportNode)) return;
  const std::string lastCall = MailerFilePath(settings, run, LastCallFile, run.ImportNode);
  if (!FileExists(lastCall) && !CreateLastCallFile(lastCall)) {
    FatalError(console, run,
               settings.MailerIsInterMail ? LastCallImShareFailed : LastCallFdShareFailed);
  }
  const int stop = ImportStopCode(ImportLastCall(lastCall, kind, settings, run, console), settings);
  if (stop != 0) FatalError(console, run, stop);
}

}  // namespace

void ImportCalls(Console& console, const Settings& settings, RunContext& run) {
  if (run.LastCallerCount > 0 && !run.LastCaller.Name.empty()) {
    run.ImportNode = run.LastCaller.Node;
    ImportInto(console, settings, run, ImportCaller);
  }
  if (run.LastFaxCount > 0 && !run.LastFax.FaxRemoteId.empty()) {
    if (settings.MailerNodes == 1) {
      run.ImportNode = 1;
    } else {
      // Otherwise the node of the caller import stays, or 0.
      ParseInteger(run.Env.Task, run.ImportNode);
    }
    ImportInto(console, settings, run, ImportFax);
  }
}
