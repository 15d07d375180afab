#pragma once
// The configuration utility's report of a run-time failure (a control file
// that cannot be saved, heap exhaustion, a keyboard that has gone away):
// a framed box over whatever the screen shows, naming the error number,
// its location and its description,
//
//   Runtime Error     :   101 at   1A2B:0042
//   Error Description : Disk Write Error
//   File : /srv/bbs/vespera/VESPERA.CTL (No space left on device)
//
// (the last line only for a failure of a known host file) with "Press A
// Key" on its lower edge.
//
// A save of the control file that fails is shown in the box and the run
// goes on in the menus with every edit kept (ShowRunTimeErrorBox). Any
// other failure ends the run: after a key the cursor is shown again and the
// screen is cleared; the program then gives the terminal back and ends with
// RunErrorExitCode (255), never 0 (RunTimeErrorReport).


#include "common/run_error.h"
#include "common/text.h"
#include "utility/text_ui.h"

// "Error Description : " followed by the error's description, cut to 80
// characters.
CountedString ErrorDescriptionLine(int code);

// The report's file line (RunErrorFileLine) in at most width characters:
// a longer one keeps its label "File : " and the end of the path, the
// start of the path giving way to "..." after the label
// ("File : .../home/VESPERA.CTL (Permission denied)"). Empty for a failure
// that names no file.
std::string ErrorFileLine(const RunError& failure, std::size_t width);

// Draws the report of the failure, waits for one key (an ended keyboard
// counts as that key), then shows the cursor and clears the screen in 7
// on 0.
//
// The box (both functions):
// With h the larger of half the description line's length and 18, the box
// spans columns 38 - h to 42 + h and rows 5 to 8 in blue on black; on row 6
// "Runtime Error     :" stands at column 40 - h, the number (three digits)
// and "at" at column 60 - h and the location at column 67 - h, on row 7
// the description line at column 40 - h, and "Press A Key" at column 35 on
// row 8. A failure of a known host file widens h to half the file line's
// length too (at most 37), puts the file line (ErrorFileLine, 2h+1
// characters at most) on row 8 and takes the box down to row 9, with
// "Press A Key" there.
void RunTimeErrorReport(TextUi& ui, const RunError& failure);

// Draws the same box over the screen and waits for one key; the box stays
// for the caller to remove, the cursor as it was. A keyboard that has ended
// raises its RunError, which then ends the run.
void ShowRunTimeErrorBox(TextUi& ui, const RunError& failure);

