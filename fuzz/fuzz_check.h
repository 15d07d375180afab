#pragma once
// What the fuzz targets share: the input as bytes, a property check that
// turns a broken property into a finding, and the one failure a reader may
// answer hostile bytes with.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/run_error.h"

inline std::string InputBytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// A property that does not hold is a finding: reported, then abort(), so
// that the fuzzer keeps the input and a replay fails.
inline void FuzzCheck(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

// Runs a reader over hostile bytes. A run-time error is an answer the
// program handles (its report and exit code 255), but only with one of the
// error numbers the reader can meet; anything else escaping is a finding.
// True when the reader ended without an error.
template <typename Reader>
bool RunsOrRaises(Reader&& reader, std::initializer_list<int> allowedErrors) {
  try {
    reader();
    return true;
  } catch (const RunError& error) {
    bool allowed = false;
    for (int code : allowedErrors) allowed = allowed || code == error.Code;
    if (!allowed) std::fprintf(stderr, "unexpected run-time error %d\n", error.Code);
    FuzzCheck(allowed, "only the expected run-time errors are raised");
    return false;
  }
}

// The bytes below 32 that a text holds, as a bit set.
inline std::uint32_t ControlBytesIn(const std::string& text) {
  std::uint32_t seen = 0;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32) seen |= std::uint32_t{1} << byte;
  }
  return seen;
}
