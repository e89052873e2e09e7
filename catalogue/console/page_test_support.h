#pragma once
// Whole pages compared in a test (the 25 lines of VisiblePageText), with a
// failure that says what differs: each row that differs, the expected text
// beside the one shown, and nothing else.
//
//   EXPECT_TRUE(console::SamePage(p.Page(), expected));
//     ... 1 row differs
//     row 1: expected "A R M O T H E K", got "A R M O T H E X"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace console {

// The lines of a page's text, each without its newline.
inline std::vector<std::string> PageRows(const std::string& page) {
  std::vector<std::string> rows;
  std::istringstream in(page);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

inline testing::AssertionResult SamePage(const std::string& shown, const std::string& expected) {
  const std::vector<std::string> got = PageRows(shown);
  const std::vector<std::string> want = PageRows(expected);
  const auto text = [](const std::vector<std::string>& rows, std::size_t r) {
    return r < rows.size() ? "\"" + rows[r] + "\"" : std::string("no such row");
  };
  std::ostringstream rows;
  int differing = 0;
  for (std::size_t r = 0; r < std::max(got.size(), want.size()); ++r) {
    if (r < got.size() && r < want.size() && got[r] == want[r]) continue;
    ++differing;
    rows << "\nrow " << r + 1 << ": expected " << text(want, r) << ", got " << text(got, r);
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << (differing == 1 ? " row differs" : " rows differ")
                                     << rows.str();
}

}  // namespace console
