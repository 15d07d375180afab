#pragma once
// The record of the opens, locks, flushes and renames a built program makes
// (tests/preload/call_record.cpp), put in front of a child's C library and
// read back by the test.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/vespera_child.h"

// One recorded call.
struct RecordedCall {
  std::string Kind;  // "open", "openat", "flock", "fsync", "fdatasync" or "rename"
  int Number = 0;    // an open's flags, a lock's operation
  std::filesystem::path Path;  // what it opens, locks or flushes; a rename's old name
  std::filesystem::path To;    // a rename's new name
  std::string Line;            // as the record has it
};

// The run's program records its calls into the file at `record`, which
// the test names outside the tree it looks at.
inline void WithCallRecord(ChildRun& run, const std::filesystem::path& record) {
  run.Env["LD_PRELOAD"] = VESRECORD_LIB;
  run.Env["VESPERA_CALL_RECORD"] = record.string();
  // The recorder comes before a sanitizer's run-time in the list of libraries.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  run.Env["ASAN_OPTIONS"] =
      std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
}

// The path with its links and dots resolved as far as it exists, so that
// the paths of the record compare with the test's own.
inline std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ignored);
  return resolved.empty() ? path : resolved;
}

inline std::vector<RecordedCall> ReadCallRecord(const std::filesystem::path& record) {
  std::vector<RecordedCall> calls;
  std::istringstream lines(ReadFileBytes(record));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
      fields.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    fields.push_back(line.substr(start));
    if (fields.size() != 4) continue;
    RecordedCall call;
    call.Kind = fields[0];
    call.Number = fields[1].empty() ? 0 : std::stoi(fields[1]);
    call.Path = Resolved(fields[2]);
    if (!fields[3].empty()) call.To = Resolved(fields[3]);
    call.Line = line;
    calls.push_back(std::move(call));
  }
  return calls;
}

// True when path lies below dir (dir itself is not below itself).
inline bool Below(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const std::filesystem::path relative = path.lexically_relative(dir);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}
