#pragma once
// Why the drawing of a display file stopped.

enum class DrawStop {
  End,           // the end of the bytes (for a DisplayView: of the file, or a Ctrl-Z)
  WaitForEnter,  // after a Ctrl-A: the rest follows once Enter is pressed
  // Before a code that clears the page while the page holds rows not yet
  // shown (see TakeRowsToShow): the page is shown as it stands, then the
  // drawing goes on with that code.
  BeforeClear,
  // The page holds FinishedRowsHeld finished rows (viewer/virtual_page.h):
  // they are taken and written out, then the drawing goes on.
  RowsFinished,
  // A Ctrl-Z: nothing after it is ever drawn. The flavours' own drawing
  // stops so; a DisplayView gives End.
  EndOfFile,
};
