#pragma once
// The memory this test process uses, from /proc/self/status, for tests
// that a large input is worked through in bounded memory. Under the
// address sanitizer the figures say nothing of the program's own use
// (its shadow and quarantine): MEMORY_FIGURES_HIDDEN is then defined.
#include <fstream>
#include <string>

// GCC says so by __SANITIZE_ADDRESS__, clang by
// __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define MEMORY_FIGURES_HIDDEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_FIGURES_HIDDEN 1
#endif
#endif

// A figure in kB: "VmRSS" now, "VmHWM" the peak since the mark was last
// reset; -1 when not found.
inline long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::stol(line.substr(key.size() + 1));
    }
  }
  return -1;
}

// Sets the peak mark (VmHWM) back to what is in use now.
inline void ResetPeakMemory() {
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";
}
