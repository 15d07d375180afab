#pragma once
// What every bulletin shares: the file name of each emulation, the heading
// it opens with (grey on black, the cleared screen, the centred title and
// its double underline, an empty line, the column names and the line under
// them) and the footer line it ends with. The callers, mail and fax
// bulletins differ only in their title, their column names and where the
// heading's lines and the footer start.

#include <span>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "generator/display_writer.h"

// The file name to write for one bulletin in emulation e: the name of e in
// names when that emulation is switched on, else the empty text (nothing to
// write).
std::string BulletinFileName(const Settings& settings, const BulletinNames& names, Emulation e);

// One column name of a heading: its text, then a gap up to width columns
// (none for a width of 0, and a longer text is not cut).
struct HeadingColumn {
  std::string_view Name;
  int Width = 0;
};

// The layout of a bulletin's heading below its title.
struct HeadingLayout {
  std::string_view Indent;  // before the column names' colour
  std::span<const HeadingColumn> Columns;
  bool RuleColourAlone = false;  // the rule's colour ends a line of its own
  std::string_view RuleIndent;   // after the rule's colour
  int RuleLength = 79;           // single-line characters of the rule
};

// Width of the screen the title is centred on.
constexpr int BulletinScreenWidth = 80;

// The heading, every line ended by CR LF: WriteColours(7, 0) and the clear;
// the title centred in its colour (Main.Title); its underline
// (Main.TitleUnderline), a double line from two columns left of the title
// to two columns right of it, ended by a single line character at each
// end; an empty line; the indent, the column names in Main.Header; the
// rule in Main.HeaderUnderline.
void WriteHeading(DisplayWriter& w, const MainColours& colours, std::string_view title,
                  const HeadingLayout& layout);

// Where the footer starts and the lengths of its line, with and without
// the "[ENTER]" prompt.
struct FooterLayout {
  std::string_view Indent;
  int PromptRun = 38;
  int PlainRun = 49;
};

// The 79 columns of the callers' and mail bulletins' footer.
constexpr FooterLayout BulletinFooterLayout{"", 38, 49};
// The fax bulletins': five columns right, as wide as their heading's rule
// (74 columns).
constexpr FooterLayout FaxFooterLayout{"     ", 28, 39};

// The footer line (without its line end): the indent, the program's name
// and version, a line, and with EnterPrompt an "[ENTER]" prompt; then the
// reset of the attributes, and with EnterPrompt the wait for Enter.
void WriteFooter(DisplayWriter& w, const Settings& settings, const FooterLayout& layout);
