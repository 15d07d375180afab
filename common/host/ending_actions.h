#pragma once
// What must still be done when the program ends without the end of the
// holder that needs it: through exit(), or on SIGINT, SIGTERM or SIGHUP.
// The screen holder (common/host/terminal.h) and the keyboard holder
// (common/host/keys.h) each arm an action that gives the terminal back
// while they live; the temporary files (common/host/temporary_file.h) one
// that removes those not yet put in place.

// An ending action. It may run inside a signal handler, so it makes only
// async-signal-safe calls.
using EndingAction = void (*)();

// From now on `action` runs once: at exit(), or on the first of SIGINT,
// SIGTERM and SIGHUP. On a signal the signal then takes the course it had
// before the arming (an action armed earlier, a handler of the program's
// own, or the end of the program), and keeps that course from then on. A
// signal the program was started to ignore stays ignored. At exit() the
// actions that have not run yet run in the reverse order of their arming.
// Answers the number to disarm the action with; -1 when no more actions
// can be armed (nothing is armed then).
int ArmEndingAction(EndingAction action);

// The action armed as `armed` no longer runs; the signals have the actions
// back that they had when it was armed (unless a signal has already put them
// back), or, while an action armed after it is still armed, that one takes
// over those as its own former course. Actions may be disarmed in any
// order. Nothing happens for -1.
void DisarmEndingAction(int armed);
