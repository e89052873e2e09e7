#include "utility/csv_formulas.h"

#include <gtest/gtest.h>

#include <string>

namespace utility {
namespace {

TEST(CsvFormulas, ACellASpreadsheetWouldRunGetsALeadingApostrophe) {
  const struct {
    std::string text, cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+1", "'+1"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tX", "'\tX"},
      {"\rX", "'\rX"},
      {"'=1", "''=1"},  // one more, so that it comes back as it was
      {"'A", "'A"},
      {"''", "''"},
      {"", ""},
      {"A=1", "A=1"},
      {" =1", " =1"},
  };
  for (const auto& c : cases) {
    bool guarded = false;
    EXPECT_EQ(GuardedCell(c.text, &guarded), c.cell) << c.text;
    EXPECT_EQ(guarded, c.cell != c.text) << c.text;
    bool unguarded = false;
    EXPECT_EQ(UnguardedCell(c.cell, &unguarded), c.text) << c.cell;
    EXPECT_EQ(unguarded, guarded) << c.cell;
  }
}

// Every text of up to five characters from the characters that matter
// comes back from its cell, and every cell the export writes comes back to
// itself.
TEST(CsvFormulas, EveryTextComesBackFromItsCell) {
  const std::string alphabet = "'=-@\tA ";
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 1; length <= 5; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t i = from; i < to; ++i) {
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
    from = to;
  }
  for (const std::string& text : texts) {
    const std::string cell = GuardedCell(text);
    ASSERT_EQ(UnguardedCell(cell), text) << text;
    ASSERT_EQ(GuardedCell(UnguardedCell(cell)), cell) << text;
  }
}

}  // namespace
}  // namespace utility
