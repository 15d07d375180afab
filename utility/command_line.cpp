/*
 * Compares each argument whole and case-sensitively and returns at the first match, so later ones
 * are not looked at; an empty list falls through to Edit. The usage text is put together on each
 * call around DefaultControlDirectory().
 */
#include "utility/command_line.h"

#include "common/host/control_dir.h"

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
         "of at least 80 x 24. The file is in the directory named by VESPERA;\n"
         "without it in " + DefaultControlDirectory() + "\n"
         "  --help     show this text\n"
         "  --version  show the version\n"
         "See vescfg(1) and vespera.ctl(5).\n";
}
