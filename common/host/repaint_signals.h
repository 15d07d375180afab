#pragma once
// The signals after which the terminal is to be painted again whole:
//   - SIGCONT: the program goes on after a stop it cannot ignore (SIGSTOP,
//     or SIGTTIN and SIGTTOU while it is not in the foreground). Its shell
//     has meanwhile put a terminal mode of its own back and written on the
//     screen; the keyboard holder (common/host/keys.h) puts raw mode back
//     through an action run in the handler.
//   - SIGWINCH: the terminal has changed its size, and has cut or moved
//     what it showed.
// Both are counted. The screen holder (common/host/terminal.h) paints
// everything at its next Show after one, and a wait for a key without a
// time limit (ReadKeyByte) ends early so that the next Show comes at once.

// Runs in the signal handler: only async-signal-safe calls.
using ContinuedAction = void (*)();

// From now on both signals are counted and `onContinue` runs on every
// SIGCONT. One arming at a time: answers the number to disarm it with, or
// -1 when it is armed already (nothing changes then). The signals' former
// actions come back at the disarming; a former handler of the program's
// own runs after the counting (and the action) meanwhile.
int ArmRepaintSignals(ContinuedAction onContinue);

// The arming `armed` ends: the signals are no longer counted and the
// action no longer runs. Nothing happens for -1.
void DisarmRepaintSignals(int armed);

// How often the signals have come while armed, since the program started.
// Async-signal-safe.
unsigned RepaintSignalCount();
