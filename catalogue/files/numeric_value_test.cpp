/*
 * Checks the value and the length read from the start of a text, then reads the same values again
 * under a locale whose decimal point is a comma. The table of values is shared, so a case added to
 * it is tested under both locales.
 */
#include "catalogue/files/numeric_value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "platform/test_locale.h"

namespace catalogue {
namespace {

// The sign is applied after the digits are read: "-0.5d+1" is read as 0.5e+1, which is 5, and then
// negated. The four zero bytes need an explicit length, since a plain literal would end at the
// first of them.
const struct {
  std::string_view text;
  double value;
} kCases[] = {
    {"  450.50", 450.5}, {"1200    ", 1200},  {"1,250   ", 1},     {"N/A     ", 0},
    {"$100    ", 0},     {"        ", 0},     {"-12.5   ", -12.5}, {"+.75    ", 0.75},
    {"12.5.6  ", 12.5},  {"1E3     ", 1000},  {"2D2     ", 200},   {"5E      ", 5},
    {".       ", 0},     {"1E999   ", 0},     {std::string_view("\0\0\0\0", 4), 0},
    {"1.5", 1.5},        {"12 34", 12},       {"- 5", 0},          {"25e-1", 2.5},
    {"-0.5d+1", -5},     {"3E+", 3},          {"5.E2", 500},       {"", 0},
};

TEST(NumericValue, ReadsTheNumberATextBeginsWith) {
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
}

// The length follows the text, not the value: "1E999" takes all 5 characters though its value is
// 0, and "3E+" takes 1 because no digit follows the exponent's sign.
TEST(NumericValue, LengthEndsWhereTheReadingStops) {
  const struct {
    std::string_view text;
    std::size_t length;
  } cases[] = {
      {"  450.50", 8}, {"1,250", 1}, {"N/A", 0},    {"$100", 0}, {"5E", 1}, {"25e-1", 5},
      {"3E+", 1},      {"12.5.6", 4}, {"1E999", 5}, {"   ", 0},  {"", 0},  {"-.5 USD", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericLength(c.text), c.length) << c.text;
}

// A locale whose decimal point is a comma changes nothing.
TEST(NumericValue, CommaDecimalLocaleChangesNothing) {
  // Copied into a string, because a later setlocale call may overwrite the text it returned.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                           "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr &&
        std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      comma = true;
      break;
    }
  }
  // Without one installed, a German locale made for the test.
  platform::TestFolder dir;
  const platform::TestLocale made = comma ? platform::TestLocale{} : platform::MakeLatin1Locale(dir);
  if (!comma && made.problem.empty()) {
    // LOCPATH tells the C library where to look for locales; it is set around this one call only.
    setenv("LOCPATH", made.locpath.c_str(), 1);
    comma = std::setlocale(LC_NUMERIC, made.name.c_str()) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    unsetenv("LOCPATH");
  }
  if (!comma) {
    // Restored before the skip, which leaves the test at once.
    std::setlocale(LC_NUMERIC, before.c_str());
    GTEST_SKIP() << "no comma-decimal locale installed, and " << made.problem;
  }
  // A reader that obeyed the locale would stop at the "." and give 450.
  EXPECT_DOUBLE_EQ(NumericValue("450.50"), 450.5);
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value) << c.text;
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace catalogue
