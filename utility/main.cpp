// vescfg: the full-screen editor of the control file VESPERA.CTL. It takes
// no arguments; it runs on the terminal of its standard input and output.
#include <iostream>

#include "utility/program.h"

int main() { return RunUtilityOnTerminal(0, 1, std::cerr); }
