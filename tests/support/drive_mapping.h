#pragma once
// A DOS drive mapped onto a host directory for a test (VESPERA_DRIVE_X),
// or mapped nowhere, and given back its earlier mapping afterwards.
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scoped_variable.h"

// Drive `letter` (upper case) on the host directory `dir`: C:\X is dir/X.
struct DriveMapping {
  DriveMapping(char letter, const std::filesystem::path& dir)
      : Variable(std::string("VESPERA_DRIVE_") + letter, dir.string()) {}
  ScopedVariable Variable;
};

// Drive `letter` mapped nowhere: nothing on it exists.
struct AbsentDrive {
  explicit AbsentDrive(char letter)
      : Variable(std::string("VESPERA_DRIVE_") + letter, std::nullopt) {}
  ScopedVariable Variable;
};
