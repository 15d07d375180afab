#pragma once
// The current directory of the test program changed for a while: the
// directory it had before is its current directory again when the holder
// goes.
#include <filesystem>
#include <system_error>

struct InDirectory {
  // Keeps the current directory to go back to; the test may change it.
  InDirectory() : Previous(std::filesystem::current_path()) {}
  explicit InDirectory(const std::filesystem::path& dir) : InDirectory() {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

  std::filesystem::path Previous;
};
