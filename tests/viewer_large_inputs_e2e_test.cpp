// Hostile and huge display files shown by the built viewer under an
// address-space limit of 64 MB (set by the shell, `ulimit -v`, just before
// the viewer starts): cursor positions far below the screen before every
// form feed, 100 MB of AVATAR repeats, repeats of 255 characters, 50 MB of
// plain text. Each is shown to its end in bounded memory, with an output of
// a few bytes for each byte read (about a hundred for the long repeats).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_tree.h"
#include "tests/vespera_child.h"

namespace {

namespace fs = std::filesystem;

#if !defined(__SANITIZE_ADDRESS__)
constexpr int AddressSpaceKilobytes = 64 * 1024;
constexpr std::uintmax_t Megabyte = std::uintmax_t{1} << 20;

// Exit code of the shell when it cannot set the limit.
constexpr int NoLimit = 97;

// A file of whole copies of pattern, at least `bytes` long, written in
// blocks of up to about 1 MB.
std::uintmax_t WriteRepeated(const fs::path& path, const std::string& pattern, std::uintmax_t bytes) {
  std::string block;
  while (block.size() < std::min(Megabyte, bytes)) block += pattern;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::uintmax_t written = 0;
  for (; written < bytes; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  return written;
}

// The viewer on the file under the limit, its output into `output`.
ChildResult ViewLimited(const fs::path& work, const fs::path& file, const fs::path& output) {
  ChildRun run;
  run.WorkDir = work;
  run.Args = {"-c",
              "ulimit -v " + std::to_string(AddressSpaceKilobytes) + " || exit " +
                  std::to_string(NoLimit) + "; exec \"$0\" \"$1\" >\"$2\"",
              VESVIEW_BIN, file.string(), output.string()};
  return RunChild("/bin/sh", run);
}

// A row of 80 characters, each drawn by a repeat of one, and a line end.
std::string RepeatsRow() {
  std::string row;
  for (int i = 0; i < 80; ++i) row += "\x19#\x01";
  return row + "\r\n";
}

std::uintmax_t CountOf(const fs::path& file, char wanted) {
  std::ifstream in(file, std::ios::binary);
  std::uintmax_t count = 0;
  std::string block(Megabyte, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) count += block[static_cast<std::size_t>(i)] == wanted;
  }
  return count;
}
#endif

TEST(ViewerLargeInputs, HostileAndHugeFilesInBoundedMemoryAndOutput) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no limit of 64 MB "
                  "can hold it";
#else
  const TempTree temp{"vesview_large"};
  struct HostileFile {
    const char* What;
    const char* Name;
    std::string Pattern;
    std::uintmax_t Bytes;
    // The output lines of that many copies of the pattern, and the hashes
    // among them.
    std::uintmax_t (*Lines)(std::uintmax_t copies);
    std::uintmax_t HashesPerCopy;
    std::uintmax_t OutputPerInputAtMost;
  };
  const HostileFile files[] = {
      // The position is row 25 of the screen: every page is 24 blank rows
      // and the row of the x.
      {"a row far below the screen before each form feed", "far.ans", "\x1b[10000;1Hx\f", 120 * 1024,
       [](std::uintmax_t copies) { return copies * 25; }, 0, 8},
      // A character repeated once by each code, 80 to the row; the line end
      // leaves the cursor at the start of the next row, and the last of
      // those rows is never drawn on.
      {"100 MB of AVATAR repeats", "repeats.avt", RepeatsRow(), 100 * Megabyte,
       [](std::uintmax_t copies) { return copies * 2 - 1; }, 80, 2},
      // 255 characters from every 3 bytes, row after row of them.
      {"AVATAR repeats of 255 characters", "long.avt", "\x19#\xff", 128 * 1024,
       [](std::uintmax_t copies) { return (copies * 255 + 79) / 80; }, 255, 128},
      {"50 MB of text", "text.asc", "A line of text of a bulletin\r\n", 50 * Megabyte,
       [](std::uintmax_t copies) { return copies; }, 0, 2},
  };
  for (const HostileFile& f : files) {
    SCOPED_TRACE(f.What);
    const fs::path input = temp.Root / f.Name;
    const fs::path output = temp.Root / (std::string(f.Name) + ".out");
    const std::uintmax_t size = WriteRepeated(input, f.Pattern, f.Bytes);
    const ChildResult result = ViewLimited(temp.Root, input, output);
    ASSERT_NE(result.ExitCode, NoLimit) << "the shell could not set the address-space limit";
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    const std::uintmax_t copies = size / f.Pattern.size();
    EXPECT_EQ(CountOf(output, '\n'), f.Lines(copies));
    EXPECT_EQ(CountOf(output, '#'), copies * f.HashesPerCopy);
    EXPECT_LE(fs::file_size(output), f.OutputPerInputAtMost * size);
    fs::remove(output);
    fs::remove(input);
  }
#endif
}

}  // namespace
