#pragma once
// A scratch directory of its own for one test, so that the test programs of
// several builds may run at the same time.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

// Makes a new, empty directory <temp>/<label>-XXXXXX (a name no other
// directory has) with mode 0755, so that a child without privileges may
// pass through it.
inline std::filesystem::path MakeTempDirectory(const std::string& label) {
  std::string pattern = (std::filesystem::temp_directory_path() / (label + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a scratch directory", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  std::filesystem::permissions(pattern, std::filesystem::perms(0755));
  return pattern;
}

// The directory and all it holds are removed when the holder goes.
struct TempTree {
  explicit TempTree(const std::string& label) : Root(MakeTempDirectory(label)) {}
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  std::filesystem::path Root;
};
