#pragma once
// The version both programs show: on their screens, in the bulletin footers
// and in the control file's banner. Every text of it is made here.
#include <string>

constexpr int ProgramVersionMajor = 0;
constexpr int ProgramVersionMinor = 29;

// The version as the programs show it: "v", the major number, "." and the
// minor number in two digits ("v0.29").
std::string ProgramVersionText();
