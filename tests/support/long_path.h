#pragma once
// A directory whose host path is as long as a test needs (up to the host's
// PATH_MAX less one, the longest path a system call takes), made of
// components of at most 200 characters under base.
#include <limits.h>

#include <filesystem>
#include <stdexcept>
#include <string>

inline std::filesystem::path LongDirectory(const std::filesystem::path& base, std::size_t length) {
  std::string path = base.string();
  if (length >= PATH_MAX || length < path.size() + 2) throw std::invalid_argument("no such length");
  while (path.size() < length) {
    const std::size_t left = length - path.size() - 1;  // after the next "/"
    // A last component of at least one character: never leave one alone.
    std::size_t take = left > 200 ? 200 : left;
    if (left > 200 && left - take < 2) take = left - 2;
    path += "/" + std::string(take, 'd');
  }
  std::filesystem::create_directories(path);
  return path;
}
