/*
 * Splits and joins host paths purely as text at the last slash, so doubled slashes and dot
 * components stay as given.
 */
#include "common/host/host_path.h"

std::string ParentDirectory(std::string_view hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  // A slash at index 0 is the root itself; cutting there would leave an empty text.
  if (slash == 0) return "/";
  return std::string(hostPath.substr(0, slash));
}

std::string_view LastName(std::string_view hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}
