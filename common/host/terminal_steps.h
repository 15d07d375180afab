#pragma once
// The marks between the steps in which the terminal holders
// (common/host/terminal.h, common/host/keys.h) take the terminal and give
// it back, and in which the ending actions (common/host/program_signals.h)
// run. A test hangs a hook on them to deliver a signal at each step in
// turn; the program hangs none, and a mark then does nothing.

// Called at every mark; it may be called inside a signal handler, so it
// makes only async-signal-safe calls.
using TerminalStepHook = void (*)();

// From now on hook (nothing for nullptr) is called at every mark.
void SetTerminalStepHook(TerminalStepHook hook);

// A mark between two steps. Async-signal-safe.
void MarkTerminalStep();
