// vesview: shows display files as the BBS shows them to a caller.
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "common/host/program_signals.h"
#include "common/host/terminal.h"
#include "viewer/enter_key.h"
#include "viewer/view_run.h"

int main(int argc, char** argv) {
  EndProgramOnSignals();
  try {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    constexpr int Keyboard = 0;  // standard input
    constexpr int Screen = 1;    // standard output
    // Waiting needs a caller who sees the screen: with the output going to a
    // file or a pipe (less reading the same terminal) the viewer goes on.
    std::function<void()> waitForEnter;
    if (TerminalSizeOf(Keyboard) && TerminalSizeOf(Screen)) {
      waitForEnter = [] { WaitForEnterKey(Keyboard); };
    }
    return RunViewer(arguments, std::cout, std::cerr, waitForEnter);
  } catch (const std::exception& failure) {
    std::cerr << "vesview: " << failure.what() << "\n";
    return ViewerExitFailure;
  }
}
