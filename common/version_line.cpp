/*
 * Joins a program's name and the version text into one line.
 */
#include "common/version_line.h"

#include "common/text.h"
#include "common/version.h"

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + VersionText(ProgramVersionMajor, ProgramVersionMinor);
}
