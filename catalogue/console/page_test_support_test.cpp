// What a failed page comparison says: the rows that differ, side by side.

#include "catalogue/console/page_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(SamePage, AFailureShowsTheRowsThatDifferSideBySide) {
  const std::string page = "A R M O T H E K\n\nF1 - HELP\n";
  EXPECT_TRUE(SamePage(page, page));
  EXPECT_EQ(SamePage("A R M O T H E X\n\nF1 - HELP\n", page).message(),
            std::string("1 row differs\nrow 1: expected \"A R M O T H E K\", got \"A R M O T H E X\""));
  EXPECT_EQ(SamePage("A R M O T H E K\nX\n", page).message(),
            std::string("2 rows differ\nrow 2: expected \"\", got \"X\"\n"
                        "row 3: expected \"F1 - HELP\", got no such row"));
}

}  // namespace
}  // namespace console
