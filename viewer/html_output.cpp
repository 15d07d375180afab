/*
 * Builds a web page as strings that the caller puts together in order: the page start, then a
 * screen start, rows and a screen end for a display file, then the page end. RowRuns splits a row,
 * and each run becomes one span whose class names match the rules that ColourClasses writes into
 * the head. The title and the glyphs both pass through AppendEscapedCharacter, so markup
 * characters come out as references.
 */
#include "viewer/html_output.h"

#include <cstdio>

#include "common/cp437.h"
#include "viewer/pc_colours.h"
#include "viewer/row_runs.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

std::string HexColour(int pcColour) {
  const Rgb rgb = PcColourRgb(pcColour);
  // A # sign, six hex digits and the closing NUL fill the eight bytes exactly; colour 6 gives
  // #aa5500.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.Red, rgb.Green, rgb.Blue);
  return text;
}

// One class per foreground (f0 to f15) and per background (b0 to b15).
std::string ColourClasses() {
  std::string css;
  for (int colour = 0; colour < 16; ++colour) {
    css += ".f" + std::to_string(colour) + "{color:" + HexColour(colour) + "}";
    css += ".b" + std::to_string(colour) + "{background:" + HexColour(colour) + "}";
    css += '\n';
  }
  return css;
}

void AppendEscapedCharacter(std::string& out, char32_t character) {
  switch (character) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    case U'"':
      out += "&quot;";
      break;
    default:
      AppendUtf8(out, character);
      break;
  }
}

// The low four bits are the foreground and the high four the background, so 0x1E gives the classes
// f14 and b1.
void OpenSpan(std::string& out, std::uint8_t attr) {
  out += "<span class=\"f" + std::to_string(attr & 15) + " b" + std::to_string(attr >> 4) + "\">";
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t used = 0;
    const std::optional<char32_t> character = DecodeUtf8(text.substr(at), used);
    // A NUL decodes without error but is replaced as a malformed byte is.
    if (character && *character != 0) {
      AppendEscapedCharacter(out, *character);
      at += used;
    } else {
      AppendUtf8(out, ReplacementCharacter);
      // Only one byte is passed over, so that a good character right after a bad byte is still
      // decoded.
      ++at;
    }
  }
  return out;
}

std::string HtmlPageStart(std::string_view title) {
  std::string page =
      "<!DOCTYPE html>\n"
      "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  page += HtmlEscaped(title);
  page +=
      "</title>\n<style>\n"
      "html{background:#303030}\n"
      "body{margin:0;padding:16px}\n"
      "pre.screen{margin:0 0 16px 0;padding:0;width:80ch;background:#000000;color:#aaaaaa;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,\"Courier New\",monospace;"
      "font-size:16px;line-height:18px;white-space:pre;overflow:hidden}\n";
  page += ColourClasses();
  page += "</style>\n</head>\n<body>\n";
  return page;
}

// The line feed right after the start tag is not part of the text.
std::string HtmlScreenStart() { return "<pre class=\"screen\">\n"; }

std::string HtmlScreenEnd() { return "</pre>\n"; }

std::string HtmlRow(const PageRow& row) {
  std::string out;
  for (const CellRun& run : RowRuns(row)) {
    OpenSpan(out, run.Attr);
    for (char ch : run.Chars) AppendEscapedCharacter(out, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
    out += "</span>";
  }
  // Added even when the row has no runs, so that a blank row keeps its height in the preformatted
  // block.
  out += '\n';
  return out;
}

std::string HtmlRows(const VirtualPage& page, std::int64_t first, std::int64_t last) {
  std::string out;
  for (std::int64_t row = first; row <= last; ++row) out += HtmlRow(PageRowCells(page, row));
  return out;
}

std::string HtmlPageEnd() { return "</body>\n</html>\n"; }
