// vesview: shows display files as the BBS shows them to a caller.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "common/host/terminal.h"
#include "viewer/view_run.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool keyboardIsTerminal = TerminalSizeOf(0).has_value();
    return RunViewer(arguments, std::cout, std::cerr, std::cin, keyboardIsTerminal);
  } catch (const std::exception& failure) {
    std::cerr << "vesview: " << failure.what() << "\n";
    return ViewerExitFailure;
  }
}
