#pragma once
// vescfg's Program Information box: the version, the release and build
// dates, and the host path of the control file the program reads and saves.
#include <string>
#include <string_view>

#include "utility/text_ui.h"

// The dates the Program Information box shows.
constexpr std::string_view ReleaseDateText = "Friday, 19th April 1996";
constexpr std::string_view BuildDateText = "Compiled on Sunday, 21st April 1996";

// The Program Information box from column 14, row 4 to column 64, row 19:
// the title "Vespera v0.29 Program Information" on row 5, a rule on row 6,
// the release date on row 7, "Control file:" on row 9 and the host path of
// the control file (ControlFileHostPath) on row 10, the build date on row
// 13 and "Press Any Key to Continue" on row 18, all centred. A path longer
// than the box's 49 columns keeps its end, after "...". Waits for a key,
// then restores the base screen of slot 1.
void ShowProgramInfo(TextUi& ui, const std::string& controlFilePath);

// The host file that the control file's DOS path names now (ResolveDosPath);
// the DOS path itself when it names none (a drive without a host
// directory).
std::string ControlFileHostPath(const std::string& controlFilePath);
