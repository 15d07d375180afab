#include "viewer/view_run.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "common/host/file_access.h"
#include "common/host/file_handle.h"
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
};

int UsageError(std::ostream& errors, const std::string& message) {
  errors << "vesview: " << message << "\n" << ViewerUsage();
  return ViewerExitFailure;
}

void CannotRead(std::ostream& errors, const std::string& name, const std::string& reason) {
  errors << "vesview: cannot read " << name << ": " << reason << "\n";
}

// The file open for reading, or a handle that is not open after a message
// on the error stream.
FileHandle OpenDisplayFile(const std::string& name, std::ostream& errors) {
  std::string reason = "no such file";
  try {
    if (DirectoryExists(name)) {
      reason = "a directory";
    } else if (FileExists(name)) {
      FileHandle file = OpenFile(name, ShareMode::ReadDenyNone);
      if (file.IsOpen()) return file;
      reason = "cannot be opened";
    }
  } catch (const RunError& failure) {
    reason = ErrorText(failure.Code);
  }
  CannotRead(errors, name, reason);
  return FileHandle();
}

std::string RowText(const PageRow& row, bool html) { return html ? HtmlRow(row) : TerminalRow(row); }

// Rows of the text of a row gathered into one write of about this size.
constexpr std::size_t RepeatedWriteBytes = 64 * 1024;

// The finished rows, each as many times as it stands for, written out a
// piece at a time.
void WriteFinishedRows(std::ostream& out, const std::vector<FinishedRow>& rows, bool html) {
  for (const FinishedRow& row : rows) {
    const std::string text = RowText(row.Cells, html);
    std::int64_t left = row.Count;
    if (left == 1) {
      out << text;
      continue;
    }
    std::string repeated;
    while (repeated.size() < RepeatedWriteBytes && static_cast<std::int64_t>(repeated.size() / text.size()) < left) {
      repeated += text;
    }
    const auto perWrite = static_cast<std::int64_t>(repeated.size() / text.size());
    for (; left >= perWrite && out; left -= perWrite) out << repeated;
    for (; left > 0 && out; --left) out << text;
  }
}

void WriteScreenRows(std::ostream& out, const VirtualPage& page, RowRange rows, bool html) {
  for (std::int64_t row = rows.First; row <= rows.Last; ++row) {
    out << RowText(PageRowCells(page, row), html);
  }
}

// Draws one file, writing out the rows that leave the screen as they
// finish, and what is drawn before every clear, at every wait for Enter
// that waits, and at the end.
void ShowFile(DisplayView& view, bool html, std::ostream& out,
              const std::function<void()>& waitForEnter) {
  if (html) out << HtmlScreenStart();
  const bool waits = waitForEnter && !html;
  while (out) {
    const DrawStop stop = DrawNextPart(view);
    if (stop == DrawStop::WaitForEnter && !waits) continue;
    WriteFinishedRows(out, TakeFinishedRows(view.Page), html);
    if (stop == DrawStop::RowsFinished) continue;
    WriteScreenRows(out, view.Page, TakeRowsToShow(view.Page), html);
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
    files.push_back(FileToShow{name, *flavour});
  }
  // Every file is looked at before anything is shown; each is opened again
  // when its turn comes (so that no more than one is open at a time).
  bool allThere = true;
  for (const FileToShow& file : files) allThere = OpenDisplayFile(file.Name, errors).IsOpen() && allThere;
  if (!allThere) return ViewerExitFailure;

  if (options.Html) out << HtmlPageStart(PageTitle(files));
  for (const FileToShow& file : files) {
    FileHandle opened = OpenDisplayFile(file.Name, errors);
    if (!opened.IsOpen()) return ViewerExitFailure;
    DisplayView view = MakeDisplayView(file.Flavour, std::move(opened));
    try {
      ShowFile(view, options.Html, out, waitForEnter);
    } catch (const RunError& failure) {
      out.flush();
      CannotRead(errors, file.Name, ErrorText(failure.Code));
      return ViewerExitFailure;
    }
  }
  if (options.Html) out << HtmlPageEnd();
  if (!out.flush()) {
    errors << "vesview: cannot write the output\n";
    return ViewerExitFailure;
  }
  return ViewerExitSuccess;
}
