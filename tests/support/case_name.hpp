#pragma once
// Names a value-parameterised case after its printed value, in the characters a
// test name may hold: letters and digits kept, a byte above 0x7F written xHH, and
// every other run of characters one '_'.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testing_support {

inline std::string caseNameOf(const std::string& printed) {
  std::string name;
  for (const char c : printed) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (byte > 0x7F) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "x%02X", byte);
      name += hex;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "Empty" : name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return caseNameOf(::testing::PrintToString(info.param));
  }
};

}  // namespace testing_support
