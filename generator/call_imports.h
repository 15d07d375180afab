#pragma once
// The imports at the end of a run: the last caller and the last received fax
// written into the last-call file of the mailer node they belong to
// (generator/last_call_import.h), that file created when missing. A failure
// ends the run with its planned stop.
#include "common/settings.h"
#include "generator/console.h"
#include "generator/run_context.h"

// The caller import when the run found a last caller with a name, then the
// fax import when it found a last fax with a remote id.
void ImportCalls(Console& console, const Settings& settings, RunContext& run);
