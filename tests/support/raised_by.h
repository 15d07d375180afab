#pragma once
// The run-time error number that a call raises, for tests of failures.
#include "common/run_error.h"

// The Code of the RunError that call() raises; 0 when it raises nothing.
template <typename F>
int RaisedBy(F&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.Code;
  }
  return 0;
}
