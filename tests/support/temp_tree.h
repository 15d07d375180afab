#pragma once
// A scratch directory of its own for one test, so that the test programs of
// several builds may run at the same time.
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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

// The names of the entries of a directory, in byte order.
inline std::vector<std::string> EntryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
