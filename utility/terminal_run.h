#pragma once
// vescfg on its terminal: the check that there is one fit for the full
// screen, the keyboard in raw mode and the alternate screen for the run,
// both given back on every way out (the ending signals' actions,
// common/host/program_signals.h, give them back on a signal), and the
// farewell or the report of a failure left on view afterwards, written
// before the terminal's flow control is back in force.
#include <ostream>

// The exit code when there is no terminal fit for the full screen.
constexpr int NoTerminalExitCode = 2;


// The program on the terminal: keys from inFd, the screen on outFd. Without
// a terminal of at least 80 x 24 on both, a message on errors and
// NoTerminalExitCode. Otherwise the run in the terminal's alternate screen
// with the keyboard in raw mode, both given back on every way out; after a
// normal end the farewell on the terminal's own screen; after a run-time
// failure the report's two lines also on errors, so that they stay on view.
int RunUtilityOnTerminal(int inFd, int outFd, std::ostream& errors);
