#pragma once
// The program goes on after a stop it cannot ignore: SIGSTOP, or SIGTTIN
// and SIGTTOU while it is not in the foreground. While it was stopped its
// shell put a terminal mode of its own back and wrote on the screen, so the
// holders of the terminal take it again when SIGCONT comes: the keyboard
// holder (common/host/keys.h) through an action run in the handler, the
// screen holder (common/host/terminal.h) by painting everything at its next
// Show, and the wait for a key (ReadKeyByte) by ending early so that the
// next Show comes at once.

// Runs in the signal handler: only async-signal-safe calls.
using ContinuedAction = void (*)();

// From now on `action` runs on every SIGCONT, and every SIGCONT is counted.
// One action at a time: answers the number to disarm it with, or -1 when
// another is armed (nothing changes then). SIGCONT's former action comes
// back when it is disarmed; one that was a handler of its own runs after
// `action` meanwhile.
int ArmContinuedAction(ContinuedAction action);

// The action armed as `armed` no longer runs and SIGCONT is no longer
// counted. Nothing happens for -1.
void DisarmContinuedAction(int armed);

// How often SIGCONT has come while an action was armed, since the program
// started. Async-signal-safe.
unsigned ContinuedCount();
