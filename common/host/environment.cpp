/*
 * Answers small questions about the process and its host without keeping any state; an unset
 * variable or a missing file comes back as an empty text, not as an error.
 */
#include "common/host/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // Building a std::string from null is undefined, hence the test.
  return value == nullptr ? std::string() : std::string(value);
}

int DosVersion() { return 700; }

bool FlagsSet(std::int32_t value, std::int32_t mask) { return (value & mask) == mask; }

bool HasTerminal() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::isatty(fd) == 1) return true;
  }
  return false;
}

std::string ServiceEnvironmentFile() {
  const std::string path = VESPERA_SERVICE_ENVIRONMENT_FILE;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return path;
}
