#include "generator/last_calls_pass.h"

#include <vector>

#include "common/text.h"
#include "common/wall_time.h"
#include "generator/last_call_import.h"

namespace {

// A bulletin wanted from the pass: its file name and emulation.
struct CallersWanted {
  std::string Name;
  Emulation E;
};

std::vector<CallersWanted> WantedBulletins(const Settings& settings) {
  std::vector<CallersWanted> wanted;
  for (Emulation e : AllEmulations) {
    std::string name = BulletinFileName(settings, NamesOf(settings, BulletinKind::Callers), e);
    if (!name.empty()) wanted.push_back(CallersWanted{std::move(name), e});
  }
  return wanted;
}

bool SharesAName(const std::vector<CallersWanted>& wanted) {
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    for (std::size_t j = i + 1; j < wanted.size(); ++j) {
      if (UpperCase(wanted[i].Name) == UpperCase(wanted[j].Name)) return true;
    }
  }
  return false;
}

bool OpenForReading(LastCallsPass& pass) {
  if (!pass.Reader.File.IsOpen()) pass.Reader = OpenBbsCalls(pass.Path);
  return pass.Reader.File.IsOpen();
}

// One reading of the whole file for the bulletins of `wanted` (which go to
// different files) and, when pass.Scan is still set, the scan.
void ReadForBulletins(LastCallsPass& pass, const Settings& settings, RunContext& run,
                      BulletinSet& bulletins, const std::vector<CallersWanted>& wanted) {
  std::vector<CallersSection> sections(wanted.size());
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    BeginCallersSection(sections[i], settings, run, bulletins, wanted[i].Name, wanted[i].E);
  }
  // The file is read to its end also when it is not today's.
  // Each record is decoded once, and its row's texts shown once for all
  // the bulletins.
  BbsCallRecord call;
  CallerRowTexts texts;
  while (NextBbsCall(pass.Reader, call)) {
    if (pass.Scan) ScanCaller(call, settings, run);
    if (!pass.Today || sections.empty() || !ListedCaller(texts, settings, run, call)) continue;
    for (CallersSection& section : sections) AddCallersRow(section, settings, run, call, texts);
  }
  pass.Reader = BbsCallReader{};
  pass.Scan = false;
  for (CallersSection& section : sections) EndCallersSection(section, settings);
}

}  // namespace

bool BeginLastCallsPass(LastCallsPass& pass, RunContext& run, bool scanWanted) {
  pass = LastCallsPass{};
  pass.Path = LastCallBbsPath(run);
  pass.Today = FileDatedOn(pass.Path, run.Now.Local);
  pass.Scan = scanWanted && pass.Today;
  run.LastCallerCount = 0;
  if (!pass.Scan) return true;
  run.LastCaller.Name.clear();
  return OpenForReading(pass);
}

CallersOutcome WriteCallersAndScan(LastCallsPass& pass, const Settings& settings, RunContext& run,
                                   BulletinSet& bulletins) {
  const std::vector<CallersWanted> wanted = WantedBulletins(settings);
  if (wanted.empty()) {
    if (!pass.Scan) return CallersOutcome::NotWanted;
    if (OpenForReading(pass)) ReadForBulletins(pass, settings, run, bulletins, wanted);
    return CallersOutcome::NotWanted;
  }
  if (!SharesAName(wanted)) {
    if (!OpenForReading(pass)) return CallersOutcome::LastCallsFail;
    ReadForBulletins(pass, settings, run, bulletins, wanted);
    return CallersOutcome::Written;
  }
  // Bulletins that share a file follow one another in it: a reading each.
  for (const CallersWanted& one : wanted) {
    if (!OpenForReading(pass)) return CallersOutcome::LastCallsFail;
    ReadForBulletins(pass, settings, run, bulletins, {one});
  }
  return CallersOutcome::Written;
}
