#pragma once
// The run becomes the BBS's user (common/host/run_user.h) before it opens
// any file of the BBS: a run started as root works as the owner of the RA
// directory or as VESPERA_USER, and a run that cannot become that user
// ends with the planned stop 70 before it reads anything, the control file
// included (which may lie in the BBS's tree when VESPERA points there).
#include <string>

#include "generator/run_context.h"

// Chooses the run's user from RA and VESPERA_USER of run.Env, keeps it in
// run.User and becomes it; false when it cannot (run.User.Problem says
// why): the run must then stop with 70.
bool BecomeTheRunsUser(RunContext& run);

// Who the run works as, for vespera --check:
//   "bbs (owner of C:\RA)", "bbs (VESPERA_USER)", "root (owner of C:\RA)",
//   "alice" (not started as root), "alice (VESPERA_USER bbs applies to a
//   run started as root)".
std::string RunUserText(const RunUser& user, const RunEnvironment& env);
