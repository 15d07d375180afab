#pragma once
// Why the drawing of a display file stopped.

enum class DrawStop {
  End,           // the end of the bytes, or Ctrl-Z
  WaitForEnter,  // after a Ctrl-A: the rest follows once Enter is pressed
};
