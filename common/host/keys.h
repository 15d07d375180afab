#pragma once
// The keyboard side of the terminal: raw mode (every key press delivered at
// once, nothing echoed) entered for as long as a holder lives and always
// left again, and single bytes read with a time limit.

#include <cstdint>

// Puts the terminal on the descriptor into raw mode for its lifetime: no
// line editing, no echo, no translation of CR, no flow control, no
// suspend or quit characters. Ctrl+C still interrupts the program.
//
// The terminal's former mode comes back at the holder's end, at a normal
// program exit (exit() while the holder lives) and on every ending signal
// (common/host/program_signals.h), whose ending actions give back a
// TerminalScreen (common/host/terminal.h) made before or after this holder
// as well.
//
// A stop the program cannot ignore (SIGSTOP; SIGTTIN or SIGTTOU outside
// the foreground) leaves the terminal to the shell, which puts its own mode
// back; when the program is continued, raw mode comes back too.
//
// While the holder has the terminal raw, SIGTSTP is ignored, so that the
// program is never stopped with the terminal raw (its shell would put a
// mode of its own back, which the program would go on reading in); its
// former action comes back with the mode. With the keyboard holder made
// first and a full-screen holder inside its life, the program cannot be
// stopped while the screen is shown either. The mode is put back with the
// keys that were typed but not read dropped. A signal that comes while the
// holder enters raw mode or gives the mode back waits until that is done,
// so the mode comes back exactly once.
//
// Nothing happens when the descriptor is not a terminal, and a second
// holder made while another lives changes nothing.
class RawKeyboard {
 public:
  explicit RawKeyboard(int fd);
  ~RawKeyboard();
  RawKeyboard(const RawKeyboard&) = delete;
  RawKeyboard& operator=(const RawKeyboard&) = delete;

  // Whether this holder put the terminal into raw mode.
  bool Raw() const { return Owns; }

 private:
  bool Owns = false;
};

enum class KeyByteStatus {
  Byte,       // Value is the byte read
  TimedOut,   // no byte within the time limit
  Ended,      // the input has ended or cannot be read
  Repaint     // see ReadKeyByte
};

struct KeyByte {
  KeyByteStatus Status = KeyByteStatus::Ended;
  std::uint8_t Value = 0;
};

// Reads one byte from the descriptor, waiting at most timeoutMs
// milliseconds for it (a negative limit waits as long as it takes).
// Interrupted waits carry on with the time that is left. A wait without a
// limit ends with Repaint (no byte read) once a repaint signal
// (common/host/program_signals.h: the program stopped and continued, the
// terminal resized) has come since the last wait that ended so: the screen
// is to be shown again before the wait goes on.
KeyByte ReadKeyByte(int fd, int timeoutMs);
