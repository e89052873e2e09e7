#pragma once
// Names the cases of a parameterised test after what they mean, so that a
// test's name reads as its case (ArgumentsTest.Answers/title_help) instead
// of its index or a dump of its bytes:
//   INSTANTIATE_TEST_SUITE_P(Programs, ArgumentsTest, testing::Values(...),
//                            platform::CaseName());
// The parameter type has a `name` member: letters, digits and underscores.

#include <gtest/gtest.h>

#include <string>

namespace platform {

struct CaseName {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace platform
