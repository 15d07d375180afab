/*
 * Settles which user the run works as and words that choice for the check; RunUserText reads the
 * RunUser that BecomeTheRunsUser has left in run.User.
 */
#include "generator/run_as.h"

#include "common/text.h"

bool BecomeTheRunsUser(RunContext& run) {
  run.User = ChooseRunUser(UpperCase(run.Env.Ra), run.Env.VesperaUser);
  BecomeRunUser(run.User);
  return run.User.Problem.empty();
}

std::string RunUserText(const RunUser& user, const RunEnvironment& env) {
  switch (user.Source) {
    case RunUserSource::OwnerOfRa: return user.Name + " (owner of " + user.RaDir + ")";
    case RunUserSource::VesperaUser: return user.Name + " (VESPERA_USER)";
    case RunUserSource::AsStarted: break;
  }
  // VESPERA_USER did not choose the user here, so it is mentioned only when it names someone else.
  if (!env.VesperaUser.empty() && env.VesperaUser != user.Name) {
    return user.Name + " (VESPERA_USER " + env.VesperaUser + " applies to a run started as root)";
  }
  return user.Name;
}
