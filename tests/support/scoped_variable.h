#pragma once
// An environment variable set for a test and given back afterwards.
#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>

// While the holder lives the variable has `value`, or is not set at all
// for nullopt; then it gets back what it had before.
struct ScopedVariable {
  ScopedVariable(std::string name, const std::optional<std::string>& value)
      : Name(std::move(name)) {
    if (const char* before = getenv(Name.c_str())) Saved = before;
    Apply(value);
  }
  ~ScopedVariable() { Apply(Saved); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

  void Apply(const std::optional<std::string>& value) const {
    if (value) {
      setenv(Name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(Name.c_str());
    }
  }

  std::string Name;
  std::optional<std::string> Saved;
};

