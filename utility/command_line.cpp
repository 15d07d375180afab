#include "utility/command_line.h"

UtilityRequest UtilityRequestOf(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help") return UtilityRequest::Help;
    if (argument == "--version") return UtilityRequest::Version;
  }
  return UtilityRequest::Edit;
}

std::string UtilityUsage() {
  return "usage: vescfg\n"
         "Edits VESPERA.CTL, the control file of vespera, in menus on a terminal\n"
         "of at least 80 x 25. The file is in the directory named by VESPERA\n"
         "(by default the directory of the program itself).\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}
