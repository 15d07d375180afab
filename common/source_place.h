#pragma once
// The file and line of a call, for reporting where a run-time failure was
// raised. A function takes it as a last parameter with the default
//   SourcePlace where = SourcePlace::Current()
// and so receives the place of its caller; passed on unchanged, it keeps
// naming the first caller.
//
// std::source_location would do the same, but clang 14 with libstdc++ 12
// declares none (libstdc++ builds it on a builtin that clang 14 does not
// have). __builtin_FILE and __builtin_LINE, which both compilers have, give
// the caller's place when they stand in a default argument.

struct SourcePlace {
  const char* File = "";
  unsigned Line = 0;

  static constexpr SourcePlace Current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept {
    return SourcePlace{file, line};
  }
};
