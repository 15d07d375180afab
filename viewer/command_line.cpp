/*
 * Turns the arguments into viewer options in one pass from left to right, and supplies the usage
 * text. The first faulty switch ends the pass with an error message; whether there is a file to
 * show is checked only after all arguments are read.
 */
#include "viewer/command_line.h"

#include "viewer/display_view.h"

namespace {

constexpr std::string_view AsSwitch = "--as";

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

ParsedCommandLine ParseViewerCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  ViewerOptions& options = parsed.Options;
  bool switchesEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Once "--" has been seen, everything is a file name, even "--html". An empty argument and a
    // lone "-" are file names at any place.
    if (switchesEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options.Files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      switchesEnded = true;
    } else if (argument == "--html") {
      options.Html = true;
    } else if (argument == "-h" || argument == "--help") {
      options.Help = true;
    } else if (argument == "--version") {
      options.Version = true;
    } else if (argument == AsSwitch || StartsWith(argument, "--as=")) {
      std::string value;
      if (argument == AsSwitch) {
        if (i + 1 >= arguments.size()) {
          parsed.Error = "--as needs a flavour: asc, ans or avt";
          return parsed;
        }
        // The next argument is taken whatever it looks like, so "--as --html" reports "--html" as
        // an unknown flavour.
        value = arguments[++i];
      } else {
        // Skips the four characters of the switch and the "=": "--as=ans" leaves "ans", and
        // "--as=" leaves an empty value, which is refused below.
        value = argument.substr(AsSwitch.size() + 1);
      }
      options.As = FlavourOfName(value);
      if (!options.As) {
        parsed.Error = "unknown flavour \"" + value + "\" (asc, ans or avt)";
        return parsed;
      }
    } else {
      parsed.Error = "unknown switch \"" + argument + "\"";
      return parsed;
    }
  }
  // Help and version need no file, but they do not excuse a faulty switch, which has already
  // returned above.
  if (!options.Help && !options.Version && options.Files.empty()) parsed.Error = "no file to show";
  return parsed;
}

std::string ViewerUsage() {
  return "usage: vesview [--as asc|ans|avt] [--html] FILE...\n"
         "Shows display files as the BBS shows them to a caller.\n"
         "  --as asc|ans|avt  draw every file as plain ASCII, ANSI or AVATAR\n"
         "                    (by default the extension .ASC, .ANS or .AVT says)\n"
         "  --html            write one web page instead of terminal lines\n"
         "  -h, --help        show this text\n"
         "  --version         show the version\n";
}
