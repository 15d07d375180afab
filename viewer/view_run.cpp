#include "viewer/view_run.h"

#include <optional>

#include "common/host/file_access.h"
#include "common/run_error.h"
#include "common/version_line.h"
#include "viewer/command_line.h"
#include "viewer/display_view.h"
#include "viewer/html_output.h"
#include "viewer/terminal_output.h"

namespace {

struct FileToShow {
  std::string Name;
  Emulation Flavour = Emulation::Ascii;
  std::string Bytes;
};

int UsageError(std::ostream& errors, const std::string& message) {
  errors << "vesview: " << message << "\n" << ViewerUsage();
  return ViewerExitFailure;
}

// The whole file, or nothing after a message on the error stream.
std::optional<std::string> ReadDisplayFile(const std::string& name, std::ostream& errors) {
  std::string reason = "no such file";
  try {
    if (DirectoryExists(name)) {
      reason = "a directory";
    } else if (FileExists(name)) {
      if (std::optional<std::string> bytes = ReadWholeFile(name)) return bytes;
      reason = "cannot be opened";
    }
  } catch (const RunError& failure) {
    reason = ErrorText(failure.Code);
  }
  errors << "vesview: cannot read " << name << ": " << reason << "\n";
  return std::nullopt;
}

std::string RowsFor(const VirtualPage& page, RowRange rows, bool html) {
  return html ? HtmlRows(page, rows.First, rows.Last) : TerminalRows(page, rows.First, rows.Last);
}

// Draws one file, writing out what is drawn before every clear, at every
// wait for Enter that waits, and at the end.
void ShowFile(const FileToShow& file, bool html, std::ostream& out,
              const std::function<void()>& waitForEnter) {
  DisplayView view = MakeDisplayView(file.Flavour, file.Bytes);
  if (html) out << HtmlScreenStart();
  const bool waits = waitForEnter && !html;
  for (;;) {
    const DrawStop stop = DrawNextPart(view);
    if (stop == DrawStop::WaitForEnter && !waits) continue;
    out << RowsFor(view.Page, TakeRowsToShow(view.Page), html);
    if (stop == DrawStop::End) break;
    if (stop == DrawStop::WaitForEnter) {
      out.flush();
      waitForEnter();
    }
  }
  if (html) out << HtmlScreenEnd();
}

std::string PageTitle(const std::vector<FileToShow>& files) {
  std::string title;
  for (const FileToShow& file : files) {
    if (!title.empty()) title += ", ";
    title += file.Name;
  }
  return title;
}

}  // namespace

int RunViewer(const std::vector<std::string>& arguments, std::ostream& out,
              std::ostream& errors, const std::function<void()>& waitForEnter) {
  const ParsedCommandLine parsed = ParseViewerCommandLine(arguments);
  if (!parsed.Error.empty()) return UsageError(errors, parsed.Error);
  const ViewerOptions& options = parsed.Options;
  if (options.Help) {
    out << ViewerUsage();
    return out.flush() ? ViewerExitSuccess : ViewerExitFailure;
  }
  if (options.Version) {
    out << VersionLine("vesview") << '\n';
    return out.flush() ? ViewerExitSuccess : ViewerExitFailure;
  }

  std::vector<FileToShow> files;
  for (const std::string& name : options.Files) {
    const std::optional<Emulation> flavour = options.As ? options.As : FlavourOfFileName(name);
    if (!flavour) {
      return UsageError(errors, "cannot tell the flavour of " + name +
                                    " from its name (use --as asc, ans or avt)");
    }
    files.push_back(FileToShow{name, *flavour, {}});
  }
  bool allRead = true;
  for (FileToShow& file : files) {
    std::optional<std::string> bytes = ReadDisplayFile(file.Name, errors);
    if (bytes) {
      file.Bytes = std::move(*bytes);
    } else {
      allRead = false;
    }
  }
  if (!allRead) return ViewerExitFailure;

  if (options.Html) out << HtmlPageStart(PageTitle(files));
  for (const FileToShow& file : files) ShowFile(file, options.Html, out, waitForEnter);
  if (options.Html) out << HtmlPageEnd();
  if (!out.flush()) {
    errors << "vesview: cannot write the output\n";
    return ViewerExitFailure;
  }
  return ViewerExitSuccess;
}
