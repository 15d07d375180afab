/*
 * Turns the version constants into the text that is shown.
 */
#include "common/version.h"

#include "common/text.h"

std::string ProgramVersionText() { return VersionText(ProgramVersionMajor, ProgramVersionMinor); }
