#pragma once
// The command line of vescfg. It edits VESPERA.CTL on the terminal and takes
// no arguments; --help and --version are answered on standard output
// without a terminal. Any other argument is ignored.
#include <string>
#include <vector>

enum class UtilityRequest { Edit, Help, Version };

// What the arguments (without the program's name) ask for: the first of
// "--help" and "--version" wins; without either, the editor.
UtilityRequest UtilityRequestOf(const std::vector<std::string>& arguments);

// The text of --help, several lines each ended by a line feed; it names
// the directory of VESPERA.CTL without VESPERA (DefaultControlDirectory).
std::string UtilityUsage();
