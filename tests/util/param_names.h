// Names for parameterised test cases, so that a test's name says which case
// it is and is the same on every build (gtest would otherwise print the
// parameter's raw bytes).
#ifndef ANNO_TESTS_UTIL_PARAM_NAMES_H
#define ANNO_TESTS_UTIL_PARAM_NAMES_H

#include <gtest/gtest.h>

#include <string>

namespace test_names {

// For case structs with a `name` member.
struct ByName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};

// For random seeds.
struct BySeed {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return "seed" + std::to_string(info.param);
  }
};

}  // namespace test_names

#endif  // ANNO_TESTS_UTIL_PARAM_NAMES_H
