#include "common/text_line_reader.h"
#include "common/display_codes.h"
#include "common/source_place.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Ctrl-Z ends a DOS text file.
constexpr auto CtrlZ = static_cast<std::uint8_t>(EndOfFileByte);
constexpr std::array<std::uint8_t, 3> Stops = {'\r', '\n', CtrlZ};

// The first byte from start on that ends a line or the text; end when
// there is none.
const std::uint8_t* FirstStop(const std::uint8_t* start, const std::uint8_t* end) {
  for (const std::uint8_t stop : Stops) {
    const void* found = std::memchr(start, stop, static_cast<std::size_t>(end - start));
    if (found != nullptr) end = static_cast<const std::uint8_t*>(found);
  }
  return end;
}

void EndText(TextLineReader& reader) {
  reader.Ended = true;
  reader.BlockStart = reader.BlockEnd;
  reader.Text = std::string();
  reader.File.Close(reader.Where);
}

// The next block of the file into Block.
std::size_t ReadBlock(TextLineReader& reader) {
  try {
    return ReadUpTo(reader.File, reader.Block, reader.Where);
  } catch (...) {
    // The file is closed before the failure goes on; nothing more is read.
    reader.Ended = true;
    reader.File = FileHandle();
    throw;
  }
}

// The next block of the text in memory into Block.
std::size_t TakeBlock(TextLineReader& reader) {
  const std::size_t count = std::min(TextBlockBytes, reader.Text.size() - reader.TextTaken);
  std::memcpy(reader.Block.data(), reader.Text.data() + reader.TextTaken, count);
  reader.TextTaken += count;
  return count;
}

// Fills Block with the next block; false at the end of the text.
bool NextBlock(TextLineReader& reader) {
  if (reader.LastBlock) return false;
  const std::size_t count = reader.InMemory ? TakeBlock(reader) : ReadBlock(reader);
  reader.LastBlock = count < TextBlockBytes;
  reader.BlockStart = 0;
  reader.BlockEnd = count;
  return count > 0;
}

}  // namespace

TextLineReader TextLinesOfFile(FileHandle file, std::size_t lineMax, SourcePlace where) {
  TextLineReader reader;
  reader.File = std::move(file);
  reader.Ended = false;
  reader.LineMax = lineMax;
  reader.Where = where;
  return reader;
}

TextLineReader TextLinesOfText(std::string_view text, std::size_t lineMax) {
  TextLineReader reader;
  reader.InMemory = true;
  reader.Text = std::string(text);
  reader.Ended = false;
  reader.LineMax = lineMax;
  return reader;
}

bool NextTextLine(TextLineReader& reader, std::string& line) {
  line.clear();
  if (reader.Ended) return false;
  bool begun = false;  // a byte of the line has been seen
  for (;;) {
    if (reader.BlockStart == reader.BlockEnd && !NextBlock(reader)) {
      EndText(reader);
      return begun;
    }
    if (reader.AfterCr) {
      reader.AfterCr = false;
      if (reader.Block[reader.BlockStart] == '\n') {
        ++reader.BlockStart;
        continue;
      }
    }
    const auto* start = reader.Block.data() + reader.BlockStart;
    const auto* end = reader.Block.data() + reader.BlockEnd;
    const auto* stop = FirstStop(start, end);
    const std::size_t length = static_cast<std::size_t>(stop - start);
    const std::size_t kept = std::min(length, reader.LineMax - line.size());
    line.append(reinterpret_cast<const char*>(start), kept);
    begun = begun || length > 0;
    reader.BlockStart += length;
    if (stop == end) continue;
    if (*stop == CtrlZ) {
      EndText(reader);
      return begun;
    }
    ++reader.BlockStart;
    reader.AfterCr = *stop == '\r';
    return true;
  }
}
