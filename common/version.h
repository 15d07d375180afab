#pragma once
// The version both programs show: on their screens, in the bulletin footers
// and in the control file's banner.

constexpr int ProgramVersionMajor = 0;
constexpr int ProgramVersionMinor = 29;
