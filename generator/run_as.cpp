#include "generator/run_as.h"

#include "common/text.h"
#include "generator/banner.h"
#include "generator/fatal_error.h"

void BecomeTheRunsUser(Console& console, RunContext& run) {
  run.User = ChooseRunUser(UpperCase(run.Env.Ra), run.Env.VesperaUser);
  BecomeRunUser(run.User);
  if (run.User.Problem.empty()) return;
  ShowBanner(console);
  FatalError(console, run, RunUserFailed);
}

std::string RunUserText(const RunUser& user, const RunEnvironment& env) {
  switch (user.Source) {
    case RunUserSource::OwnerOfRa: return user.Name + " (owner of " + user.RaDir + ")";
    case RunUserSource::VesperaUser: return user.Name + " (VESPERA_USER)";
    case RunUserSource::AsStarted: break;
  }
  if (!env.VesperaUser.empty() && env.VesperaUser != user.Name) {
    return user.Name + " (VESPERA_USER " + env.VesperaUser + " applies to a run started as root)";
  }
  return user.Name;
}
