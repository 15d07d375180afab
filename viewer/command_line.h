#pragma once
// The command line of the viewer:
//   vesview [--as asc|ans|avt] [--html] FILE...
// Switches may stand anywhere before "--"; "--as=ans" is the same as
// "--as ans". "-h" or "--help" asks for the usage text, "--version" for the
// version line.

#include <optional>
#include <string>
#include <vector>

#include "common/settings.h"

struct ViewerOptions {
  std::optional<Emulation> As;  // the flavour of every file; else its extension's
  bool Html = false;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Files;
};

struct ParsedCommandLine {
  ViewerOptions Options;
  std::string Error;  // empty when the command line is sound
};

// The arguments without the program's name.
ParsedCommandLine ParseViewerCommandLine(const std::vector<std::string>& arguments);

// The usage text, several lines each ended by a line feed.
std::string ViewerUsage();
