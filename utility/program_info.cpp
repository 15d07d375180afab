/*
 * Draws an information box straight onto the shared screen grid, waits for a key, then puts a
 * stored screen back; the path is resolved at each call and shortened only for display.
 */
#include "utility/program_info.h"

#include <cstddef>

#include "common/host/dos_path.h"
#include "common/screen_text.h"
#include "common/version.h"
#include "utility/key_reader.h"
#include "utility/screen_slots.h"
#include "utility/shadow_box.h"

std::string ControlFileHostPath(const std::string& controlFilePath) {
  const ResolvedPath resolved = ResolveDosPath(controlFilePath);
  return resolved.HostPath.empty() ? controlFilePath : resolved.HostPath;
}

void ShowProgramInfo(TextUi& ui, const std::string& controlFilePath) {
  // Columns 15 to 63, between the frame's sides at 14 and 64.
  constexpr std::size_t PathWidth = 49;
  ScreenGrid& screen = ui.Screen;
  DrawShadowBox(screen, 14, 4, 64, 19, 1, 0);
  WriteAtColours(screen, 15, 6, 9, 0, RunOfChar(196, 49));
  WriteCentredAt(screen, 14, 64, 5,
                 "Vespera " + ProgramVersionText() + " Program Information");
  WriteCentredAt(screen, 14, 64, 7, "Released: " + std::string(ReleaseDateText));
  // A 60-character path becomes "..." plus its last 46 characters; one of exactly 49 stays whole.
  std::string path = ControlFileHostPath(controlFilePath);
  // The end of a long path names the directory and the file: the start
  // gives way.
  if (path.size() > PathWidth) path = "..." + path.substr(path.size() - (PathWidth - 3));
  WriteCentredAt(screen, 14, 64, 9, "Control file:");
  WriteCentredAt(screen, 14, 64, 10, path);
  WriteCentredAt(screen, 14, 64, 13, BuildDateText);
  WriteCentredAt(screen, 14, 64, 18, "Press Any Key to Continue");
  GetKey(ui.Keys);
  // Nothing here saves the screen first, so slot 1 must already hold it.
  RestoreScreen(ui.Slots, screen, 1);
}
