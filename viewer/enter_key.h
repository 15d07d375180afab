#pragma once
// The caller's side of Ctrl-A on the sysop's terminal: waiting for Enter.

// Waits until Enter (CR or LF) is pressed on the terminal on fd, with the
// keyboard in raw mode for the wait so that nothing is echoed; it also ends
// when the input ends. Ctrl+C still ends the program.
void WaitForEnterKey(int fd);
