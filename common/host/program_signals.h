#pragma once
// The program's signals, all in one place: which signals end the program and
// what is done before it ends, which ones ask for the terminal to be painted
// again, and the one way of holding signals back for a moment.
//
// The ending signals are every signal that can be caught and whose default
// action ends the process, but for those that tell of a fault of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP), whose default
// course is kept: SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM,
// SIGUSR1, SIGUSR2, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO
// (SIGPOLL), SIGPWR, SIGSYS and the real-time signals (EndingSignals).
// One handler takes them all: it runs the ending actions, each once, the one
// added last first, and then ends the program with exit code 128 + the
// signal's number, whatever the program was doing. A signal that the
// program was started to ignore (a SIGHUP under nohup, a SIGPIPE that a
// service manager ignores) stays ignored.
//
// The repaint signals are SIGWINCH (the terminal has changed its size and
// has cut or moved what it showed) and SIGCONT (the program goes on after a
// stop; its shell has meanwhile put a terminal mode of its own back and
// written on the screen). The same handler counts them, runs the continue
// actions on a SIGCONT, and makes the repaint wake readable. The terminal
// screen (common/host/terminal.h) answers them: it paints everything at its
// next Show, or at once on a thread of its own; a wait for a key without a
// time limit (common/host/keys.h) ends when the wake becomes readable.
//
// Every action runs inside the signal handler, with the signals of this
// layer held back until it is done: it makes only async-signal-safe calls.

#include <cstdint>
#include <vector>

using SignalAction = void (*)();

// The numbers of the ending signals, in increasing order.
std::vector<int> EndingSignals();

// What a SIGPIPE that the program's own write into a pipe (or a socket)
// without a reader raises does.
enum class BrokenPipeWrites {
  // It ends the program, as every other ending signal: a program whose
  // output is a pipeline's stage (vesview | head) stops when its reader
  // has gone.
  EndTheProgram,
  // It does nothing and the write fails (EPIPE): a program whose outcome is
  // its work and its exit code (the generator under cron, whose reader of
  // the progress lines may go away) finishes its work and reports it. A
  // SIGPIPE that another process sends still ends the program.
  Fail,
};

// From now on the ending signals end the program as described above, also
// when no action is added. Made once, at the start of main.
void EndProgramOnSignals(BrokenPipeWrites brokenPipe = BrokenPipeWrites::EndTheProgram);

// From now on `action` runs once: on the first ending signal (the handler is
// put in place for the ending signals if EndProgramOnSignals has not been
// made), or at exit(), where the actions still added run the one added last
// first, with this layer's signals held back until all have run. Answers the
// number to withdraw it with; -1 when no more actions can be added (nothing
// changes then). Safe to call from any thread.
int AddEndingAction(SignalAction action);

// The action added as `added` no longer runs. Actions may be withdrawn in
// any order; nothing happens for -1.
void WithdrawEndingAction(int added);

// From now on the repaint signals are counted and wake the waits for them.
// Answers false when the repaint wake cannot be made (too many open files):
// the signals are still counted then, but no wait ends early.
bool TakeRepaintSignals();

// From now on `action` runs on every SIGCONT, before the signal is counted
// (the keyboard takes its raw mode again). Answers the number to withdraw it
// with; -1 when there is no room. Puts the repaint signals' handler in place.
int AddContinueAction(SignalAction action);
void WithdrawContinueAction(int added);

// How often a repaint signal has come since the program started.
// Async-signal-safe.
unsigned RepaintSignalCount();

// A descriptor that is readable (for poll) once a repaint signal has come
// since the last ClearRepaintWake; -1 before TakeRepaintSignals made it.
// One waiter at a time clears it.
int RepaintWake();
void ClearRepaintWake();

// While the program holds the keyboard raw, a suspend (SIGTSTP) is ignored,
// so that the program is never stopped with the terminal raw: from
// IgnoreSuspend until RestoreSuspend, which puts back the action there was.
// IgnoreSuspend answers false when the action cannot be changed (nothing
// changes then). RestoreSuspend is async-signal-safe.
bool IgnoreSuspend();
void RestoreSuspend();

// The signals a SignalsHeld holds back.
enum class HeldSignals {
  Handled,          // the ending and the repaint signals
  Repaint,          // SIGWINCH and SIGCONT
  Every,            // every signal that can be held back
  EveryButRepaint,  // all but SIGWINCH and SIGCONT
};

// Holds signals back in the calling thread while it lives; one that comes
// meanwhile acts when the hold ends. A holder of the terminal takes the
// terminal and adds or withdraws its ending action under one hold, so that
// a signal finds both done or neither. A thread made during a hold starts
// with the signals held. Holds may be nested; each lets go of exactly the
// signals that it held back itself, in the thread that made it.
class SignalsHeld {
 public:
  explicit SignalsHeld(HeldSignals which = HeldSignals::Handled);
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  std::uint64_t Added = 0;  // bit n - 1: signal n was held back by this hold
};
