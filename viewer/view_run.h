#pragma once
// One run of the viewer: the command line, the files, each read a block at
// a time and drawn on a page of its own, and the pages written to the
// output as terminal lines or as one web page.
//
// The rows of a page are written out as they scroll off its screen, at the
// end of the file and before the page is cleared, so every screen of a file
// is seen; the viewer holds no more than a screen and a few rows, whatever
// the size of the file, and writes no more than a few hundred bytes for
// each byte it reads. At a Ctrl-A, when
// waitForEnter is set (a terminal to wait on) and the output is not a
// web page, the rows drawn so far are written out and the viewer waits for
// Enter before the drawing goes on; otherwise a Ctrl-A changes
// nothing. A row shown before a wait and drawn on afterwards is shown again.
//
// waitForEnter is what waiting means (WaitForEnterKey on the terminal of
// standard input); an empty one when standard input or standard output is
// no terminal.
//
// Exit codes: 0 when every file was shown; 1 for a usage error, a file that
// cannot be read or an output that cannot be written, with the message on
// the error stream (and nothing on the output for the first two).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

constexpr int ViewerExitSuccess = 0;
constexpr int ViewerExitFailure = 1;

int RunViewer(const std::vector<std::string>& arguments, std::ostream& out,
              std::ostream& errors, const std::function<void()>& waitForEnter);
