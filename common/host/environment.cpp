/*
 * Turns getenv's null into empty text, fixes one DOS version and tests whole bit masks.
 */
#include "common/host/environment.h"

#include <cstdlib>

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

int DosVersion() { return 700; }

bool FlagsSet(std::int32_t value, std::int32_t mask) { return (value & mask) == mask; }
