#pragma once
// The name of a parameterised test's case, made of its value as the suite
// prints it (the PrintTo or operator<< beside the case's type): the letters
// and digits kept, every run of other characters one "_". So a case is
// named by what it is, the same in every build and every run, and a
// failure shows the same short value after "GetParam() =".
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), ValueName());
#include <gtest/gtest.h>

#include <string>

inline std::string NameOfText(const std::string& text) {
  std::string name;
  for (const char ch : text) {
    const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (alnum) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

struct ValueName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return NameOfText(::testing::PrintToString(info.param));
  }
};
