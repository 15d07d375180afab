#pragma once
// What a terminal makes of the bytes a program wrote on it: whether it ends
// in its alternate screen, whether its cursor ends shown, and how often the
// alternate screen was entered and left.
#include <cstddef>
#include <string>

#include "common/host/terminal_caps.h"

struct ShownState {
  bool Alternate = false;
  bool CursorShown = true;
  int Entered = 0;
  int Left = 0;
};

inline ShownState ShownAfter(const std::string& out, const TerminalCaps& caps) {
  ShownState state;
  const auto at = [&out](std::size_t place, const std::string& sequence) {
    return !sequence.empty() && out.compare(place, sequence.size(), sequence) == 0;
  };
  for (std::size_t place = 0; place < out.size(); ++place) {
    if (at(place, caps.EnterAlternate)) {
      state.Alternate = true;
      ++state.Entered;
    } else if (at(place, caps.LeaveAlternate)) {
      state.Alternate = false;
      ++state.Left;
    } else if (at(place, caps.HideCursor)) {
      state.CursorShown = false;
    } else if (at(place, caps.ShowCursor)) {
      state.CursorShown = true;
    }
  }
  return state;
}
