#pragma once
// Why the drawing of a display file stopped.

enum class DrawStop {
  End,           // the end of the bytes, or Ctrl-Z
  WaitForEnter,  // after a Ctrl-A: the rest follows once Enter is pressed
  // Before a code that clears the page while the page holds rows not yet
  // shown (see TakeRowsToShow): the page is shown as it stands, then the
  // drawing goes on with that code.
  BeforeClear,
};
