#pragma once
// DOS text read one line at a time, in memory bounded by a constant whatever
// the length of the text or of its lines: the BGFAX logs and the control
// file. The text comes from an open file, read in blocks of TextBlockBytes,
// or from memory, taken in blocks of the same size, and both follow the same
// rules:
// - A line ends at a CR, an LF or a CR LF (an LF CR is two line ends), also
//   when the CR ends one block and the LF begins the next.
// - A Ctrl-Z (byte 26) ends the text wherever it stands; the text in front
//   of it on its line still counts as a line. Nothing after it is read.
// - A last line without a line end counts; an empty text has no line, and
//   nothing follows the last line end.
// - Each line is cut to the reader's longest line; the rest of it is
//   skipped without being kept.
// A file is read up to the first block shorter than TextBlockBytes (the end
// of the file when it was read), and closed when the text ends there or at a
// Ctrl-Z, or when a read fails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/file_handle.h"
#include "common/source_place.h"

constexpr std::size_t TextBlockBytes = 8192;

struct TextLineReader {
  FileHandle File;               // the file read; not open for a text in memory
  bool InMemory = false;         // the text is Text, not the file
  std::string Text;              // the text in memory
  std::size_t TextTaken = 0;     // the bytes of Text already taken into blocks
  std::array<std::uint8_t, TextBlockBytes> Block{};
  std::size_t BlockStart = 0;    // the next byte of the block to look at
  std::size_t BlockEnd = 0;      // the end of the bytes in the block
  bool LastBlock = false;        // no block follows the one in Block
  bool Ended = true;             // the text has ended: no line is left
  bool AfterCr = false;          // the last line ended at a CR: an LF next belongs to it
  std::size_t LineMax = 0;       // longest part of a line that is kept
  SourcePlace Where;    // the place read failures are reported at
};

// A reader of the lines of an open file from its current position, each cut
// to lineMax characters. Read failures raise RunError as raised at `where`.
TextLineReader TextLinesOfFile(FileHandle file, std::size_t lineMax,
                               SourcePlace where = SourcePlace::Current());

// A reader of the lines of a text in memory (a copy of it is kept), each cut
// to lineMax characters.
TextLineReader TextLinesOfText(std::string_view text, std::size_t lineMax);

// Sets line to the next line (without its line end, cut to the longest
// line); false, with line empty, when no line is left. A failure to read the
// file raises RunError and closes it, as does a failure to close it at the
// end of the text.
bool NextTextLine(TextLineReader& reader, std::string& line);
