#include "generator/run_time_report.h"

#include <string>

#include "generator/fatal_error.h"

namespace {

constexpr std::string_view RuntimeLabel = "Runtime Error : ";
constexpr std::string_view DescriptionLabel = "Error Description : ";
constexpr std::string_view FileLabel = "File : ";

// The line's text after its label.
std::string_view AfterLabel(const std::string& line, std::string_view label) {
  return std::string_view(line).substr(line.rfind(label, 0) == 0 ? label.size() : 0);
}

}  // namespace

void RunTimeErrorReport(Console& console, const RunError& failure) {
  const RunErrorLines lines = RunErrorReportLines(failure.Code, failure.Location);
  SelectConsoleStream(console, ConsoleStream::Errors);
  WriteColoured(console, 15, RuntimeLabel);
  WriteColouredLine(console, 7, AfterLabel(lines.Runtime, RuntimeLabel));
  WriteColoured(console, 15, DescriptionLabel);
  // The last line is left open; the end of the run ends it.
  WriteColoured(console, 7, AfterLabel(lines.Description, DescriptionLabel));
  const std::string file = RunErrorFileLine(failure);
  if (!file.empty()) {
    WriteColouredLine(console, 7, "");
    WriteColoured(console, 15, FileLabel);
    // A host path may be longer than one console text.
    WriteColouredWhole(console, 7, AfterLabel(file, FileLabel));
  }
  EndConsoleScreen(console, RunTimeReportRow, RunTimeReportRow);
}

int ExitCodeOfFailure(Console& console, std::exception_ptr failure) {
  try {
    if (!failure) {
      RunTimeErrorReport(console, RunErrorOf(nullptr));
      return RunErrorExitCode;
    }
    try {
      std::rethrow_exception(failure);
    } catch (const PlannedStop& stop) {
      return stop.Code;
    } catch (...) {
      RunTimeErrorReport(console, RunErrorOf(std::current_exception()));
      return RunErrorExitCode;
    }
  } catch (...) {
    // Not even the report could be written: the end is still a failure.
    return RunErrorExitCode;
  }
}
