/*
 * Draws short AVATAR rows and compares the runs of row 1 with those expected, mostly to pin down
 * which run a blank joins and which foreground it takes.
 */
#include "viewer/row_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/display_view.h"

namespace {

using Runs = std::vector<CellRun>;

TEST(RowRuns, BlanksShowOnlyTheirBackground) {
  struct Case {
    const char* Name;
    std::string Avatar;  // the row, as AVATAR bytes
    Runs Expected;
  };
  // Literals are split before letters such as a and b, which a hex escape would otherwise swallow
  // as digits. The NUL case gives its length, 14, because the string would end at the NUL without
  // it; its repeat 19 00 02 puts two NULs between a and b.
  const std::vector<Case> cases = {
      {"one colour", "\x16\x01\x0e" "ab c", {{0x0E, "ab c"}}},
      {"blanks of another foreground join the run before them",
       "\x16\x01\x0e" "a\x16\x01\x07  \x16\x01\x0e" "b",
       {{0x0E, "a  b"}}},
      {"leading blanks take the foreground after them",
       "\x16\x01\x07   \x16\x01\x0cx",
       {{0x0C, "   x"}}},
      {"a colour change after blanks", "\x16\x01\x0e" "a  \x16\x01\x0c" "b", {{0x0E, "a  "}, {0x0C, "b"}}},
      {"blanks on another background are a run of their own",
       "\x16\x01\x0e" "a\x16\x01\x10  \x16\x01\x0e" "b",
       {{0x0E, "a"}, {0x10, "  "}, {0x0E, "b"}}},
      {"NUL is a blank", std::string("\x16\x01\x0e" "a\x16\x01\x07\x19\x00\x02\x16\x01\x0e" "b", 14),
       {{0x0E, "a  b"}}},
      {"trailing blanks on black are left out, on blue kept",
       "\x16\x01\x0e" "a   \x16\x01\x1e  \x16\x01\x07   ",
       {{0x0E, "a   "}, {0x1E, "  "}}},
      {"a blank row", "\x16\x01\x0f     ", {}},
  };
  for (const Case& c : cases) {
    const VirtualPage page = RenderDisplayFile(Emulation::Avatar, c.Avatar);
    EXPECT_EQ(RowRuns(page, 1), c.Expected) << c.Name;
  }
}

}  // namespace
