#pragma once
// A scratch directory of the fuzz process, for the targets that hand their
// input to a reader as a file. It is made once, emptied between inputs by
// the targets themselves, and removed at the end of the process.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

struct FuzzScratch {
  std::filesystem::path Dir;
  FuzzScratch() {
    Dir = std::filesystem::temp_directory_path() /
          ("vespera-fuzz-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  ~FuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  FuzzScratch(const FuzzScratch&) = delete;
  FuzzScratch& operator=(const FuzzScratch&) = delete;
};

// The directory, as the DOS-form text the readers take (an absolute host
// path ending in a separator).
inline const std::filesystem::path& ScratchDir() {
  static const FuzzScratch scratch;
  return scratch.Dir;
}

inline std::string ScratchDosDir() { return ScratchDir().string() + "/"; }

inline void WriteScratchFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(ScratchDir() / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadScratchFile(const std::filesystem::path& relative) {
  std::ifstream in(ScratchDir() / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void RemoveScratchFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(ScratchDir() / name, ignored);
}
