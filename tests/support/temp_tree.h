#pragma once
// A scratch directory of its own for one test, so that the test programs of
// several builds may run at the same time.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// Makes a new, empty directory <temp>/<label>-<number> that no other test
// has, with mode 0755 so that a child without privileges may pass through
// it. The number has digits only: the programs may look up an upper-cased
// form of the path, and no other scratch directory may fold to the same
// name.
inline std::filesystem::path MakeTempDirectory(const std::string& label) {
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = temp / (label + "-" + std::to_string(random()));
    if (std::filesystem::create_directory(dir)) {
      std::filesystem::permissions(dir, std::filesystem::perms(0755));
      return dir;
    }
  }
  throw std::filesystem::filesystem_error("cannot make a scratch directory", temp / label,
                                          std::make_error_code(std::errc::file_exists));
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
