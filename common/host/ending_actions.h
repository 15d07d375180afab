#pragma once
// What must still be done when the program ends without the end of the
// holder that needs it: through exit(), or on SIGINT, SIGTERM or SIGHUP;
// and the end of a program on those signals.
// The screen holder (common/host/terminal.h) and the keyboard holder
// (common/host/keys.h) each arm an action that gives the terminal back
// while they live; the temporary files (common/host/temporary_file.h) one
// that removes those not yet put in place.

#include <signal.h>

// An ending action. It may run inside a signal handler (with the other
// ending signals held back until it is done), so it makes only
// async-signal-safe calls.
using EndingAction = void (*)();

// From now on `action` runs once: at exit(), or on the first of SIGINT,
// SIGTERM and SIGHUP. On a signal the signal then takes the course it had
// before the arming (an action armed earlier, a handler of the program's
// own, or the end of the program), and keeps that course from then on. A
// signal the program was started to ignore stays ignored. At exit() the
// actions that have not run yet run in the reverse order of their arming,
// with the ending signals held back (EndingSignalsHeld) until all have run.
// Answers the number to disarm the action with; -1 when no more actions
// can be armed (nothing is armed then).
int ArmEndingAction(EndingAction action);

// From now on SIGINT, SIGTERM and SIGHUP end the program with exit code 128
// + the signal's number, without anything else of the program run. A
// signal the program was started to ignore stays ignored. Made before the
// ending actions are armed, it is the course those signals take once the
// actions have run.
void EndProgramOnSignals();

// The action armed as `armed` no longer runs; the signals have the actions
// back that they had when it was armed (unless a signal has already put them
// back), or, while an action armed after it is still armed, that one takes
// over those as its own former course. Actions may be disarmed in any
// order. Nothing happens for -1.
void DisarmEndingAction(int armed);

// Holds SIGINT, SIGTERM and SIGHUP back while it lives; one that comes
// meanwhile acts when the hold ends. A holder of the terminal changes the
// terminal and arms or disarms its restore under one hold, so that a
// signal finds either both done or neither, and the terminal is given back
// exactly once: by the holder or by the action, never by both or neither.
// Holds may be nested; each puts back the signal mask it found.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t Before{};
};
