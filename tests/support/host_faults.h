#pragma once
// The shim of host calls that fail or wait on request
// (tests/preload/host_faults.cpp) put in front of a child's C library.
#include <cstdlib>
#include <string>

#include "tests/support/vespera_child.h"

// The run's program gets the shim; the variables that tell it what to do
// are the test's to set.
inline void WithHostFaults(ChildRun& run) {
  run.Env["LD_PRELOAD"] = VESFAULT_LIB;
  // The shim comes before a sanitizer's run-time in the list of libraries.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  run.Env["ASAN_OPTIONS"] =
      std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
}
