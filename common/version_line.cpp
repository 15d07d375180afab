/*
 * Joins a program's name and the version text by a space.
 */
#include "common/version_line.h"

#include "common/version.h"

std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + ProgramVersionText();
}
