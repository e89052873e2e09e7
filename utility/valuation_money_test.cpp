// Amounts and dates as readers' locales write them: the rules applied to
// conventions given by hand (no locale needed), the conventions read from
// installed locales (or ones localedef makes for the test), and the
// insurance details file.

#include "utility/valuation_money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "utility/pdf_reading_test_support.h"
#include "utility/valuation_details.h"

namespace utility {
namespace {

// Gives positive and negative amounts the same symbol side and space, so a row differs only in
// what it names. Setting named matters where the result goes through ReportMoney, which would
// otherwise replace these conventions with its "$" ones.
platform::MoneyConventions Conventions(std::string symbol, bool before, int space, int sign_position,
                                       std::string point = ".", std::string separator = ",",
                                       std::string grouping = "\3") {
  platform::MoneyConventions m;
  m.named = true;
  m.symbol = std::move(symbol);
  m.symbol_before = m.negative_symbol_before = before;
  m.space = m.negative_space = space;
  m.negative_sign_position = sign_position;
  m.decimal_point = std::move(point);
  m.thousands_separator = std::move(separator);
  m.grouping = std::move(grouping);
  return m;
}

// Each row holds conventions, an amount and the exact text expected, covering the sign positions 0
// to 4, uneven and absent groups, and the amounts that need care: minus zero, infinity and a value
// that rounds up. 999.999 becomes 1000.00 before it is grouped, hence "1.000,00 €" with a
// separator that the unrounded amount would not have.
TEST(MoneyText, FollowsTheConventionsRules) {
  // An empty MoneyConventions is unnamed, so this takes the path for a locale without a currency.
  const platform::MoneyConventions none = ReportMoney({}, std::nullopt);
  const platform::MoneyConventions euro = Conventions("€", false, 1, 1, ",", ".");
  const struct {
    const char* name;
    platform::MoneyConventions m;
    double amount;
    const char* shown;
  } cases[] = {
      {"no locale", none, 23914.4, "$23,914.40"},
      {"no locale, negative", none, -23914.4, "-$23,914.40"},
      {"no locale, zero", none, 0, "$0.00"},
      {"no locale, minus zero", none, -0.0, "$0.00"},
      {"no locale, huge", none, 1.5e15, "$1,500,000,000,000,000.00"},
      {"no locale, cents", none, 1342406921.25, "$1,342,406,921.25"},
      {"no locale, overflowed", none, std::numeric_limits<double>::infinity(), "$∞"},
      {"euro after", euro, -23914.4, "-23.914,40 €"},
      {"euro small", euro, 999.999, "1.000,00 €"},
      {"parentheses", Conventions("$", true, 0, 0), -5, "($5.00)"},
      {"sign after", Conventions("kr", false, 1, 2), -5, "5.00 kr-"},
      {"sign before the symbol", Conventions("kr", false, 1, 3), -5, "5.00 -kr"},
      {"sign after the symbol", Conventions("Fr.", true, 1, 4), -5, "Fr.- 5.00"},
      {"India's groups", Conventions("₹", true, 0, 1, ".", ",", "\3\2"), 12345678, "₹1,23,45,678.00"},
      {"no groups", Conventions("¤", true, 0, 1, ".", "", ""), 12345678, "¤12345678.00"},
      {"space separator", Conventions("€", false, 1, 1, ",", "\u202f"), 1234567, "1\u202f234\u202f567,00 €"},
  };
  for (const auto& c : cases) EXPECT_EQ(MoneyText(c.amount, c.m), c.shown) << c.name;

  // --currency replaces the symbol and keeps the rule; a word stands apart.
  EXPECT_EQ(MoneyText(-1, ReportMoney({}, "CHF")), "-CHF 1.00");
  // The last byte of "£" in UTF-8 is no ASCII letter, so the symbol stays against the number,
  // unlike "CHF" above.
  EXPECT_EQ(MoneyText(1, ReportMoney({}, "£")), "£1.00");
  // Here the space comes from the euro conventions themselves; the rule for symbols ending in a
  // letter applies only to an unnamed locale.
  EXPECT_EQ(MoneyText(1, ReportMoney(euro, "CHF")), "1,00 CHF");
}

// Goes through the environment, as a report does, for the locales that can be had, then checks by
// name those that must give no currency.
TEST(LocaleConventions, ReadFromTheLocalesTheEnvironmentNames) {
  const struct {
    const char* locale;
    const char* amount;  // of -1234.5
    const char* date;    // of 31 December 1999
  } cases[] = {
      {"de_DE.UTF-8", "-1.234,50 €", "31.12.1999"},
      {"en_US.UTF-8", "-$1,234.50", "12/31/1999"},
      {"en_GB.UTF-8", "-£1,234.50", "31/12/1999"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so one row's locale object is destroyed before the next is made.
    const ScopedLocale locale(c.locale);
    // A machine without this locale is no failure: the row is reported and passed over, and the
    // remaining rows still run.
    if (!locale.available()) {
      std::printf("skipped: the locale %s is not installed and localedef could not make it\n", c.locale);
      continue;
    }
    EXPECT_EQ(MoneyText(-1234.5, ReportMoney(platform::MoneyConventionsOfEnvironment(), std::nullopt)), c.amount)
        << c.locale;
    EXPECT_EQ(platform::LocaleDateOfEnvironment(1999, 12, 31), c.date) << c.locale;
  }
  // These calls take the locale's name directly and so need no ScopedLocale. An unnamed result is
  // what makes ReportMoney fall back to "$", and the date falls back to year-month-day.
  for (const char* nothing : {"C", "POSIX", "C.UTF-8", "xx_XX.UTF-8", ""}) {
    EXPECT_FALSE(platform::MoneyConventionsOf(nothing).named) << nothing;
    EXPECT_EQ(platform::LocaleDate(1999, 12, 31, nothing), "1999-12-31") << nothing;
  }
}

// The text mixes the cases the parser must bear: a line without a colon, names in other letter
// cases, a carriage return, extra blanks, an unknown name, and a second POLICY without a value,
// which must not erase the first.
TEST(InsuranceDetails, ReadFromTheFileAndReplacedByTheOptions) {
  const InsuranceDetails d = ParseInsuranceDetails(
      "# the owner's details\n"
      "owner: Jane Doe\r\n"
      "ADDRESS:  12 High Street \n"
      "Address: Bath BA1 1AA\n"
      "POLICY: HX-2231-77\n"
      "BASIS: replacement value\n"
      "CURRENCY: £\n"
      "COLOUR: red\n"
      "POLICY:\n");
  // The name comes first, then the address lines in the order of the file.
  EXPECT_EQ(d.declaration.owner, (std::vector<std::string>{"Jane Doe", "12 High Street", "Bath BA1 1AA"}));
  EXPECT_EQ(d.declaration.policy, "HX-2231-77");
  EXPECT_EQ(d.declaration.basis, "replacement value");
  EXPECT_EQ(d.currency, "£");

  platform::TestFolder folder;
  const platform::DosNames names(platform::HostFileSystem(), folder.path());
  // The stream is a temporary, destroyed at the end of this statement, so the text is written out
  // and the file closed before it is read below.
  std::ofstream(folder / "GUNS.INS") << "OWNER: Jane Doe\nPOLICY: HX-1\nBASIS: market value\n";
  // Only owner and basis are set, so the policy has to come through from the file.
  ValuationOptions options;
  options.owner = "John Roe, 1 Low Road";
  options.basis = "replacement value";
  const InsuranceDetails given = ReadInsuranceDetails(names, folder / "GUNS.INS", options);
  // The option replaces the whole list, leaving one element.
  EXPECT_EQ(given.declaration.owner, std::vector<std::string>{"John Roe, 1 Low Road"});
  EXPECT_EQ(given.declaration.policy, "HX-1");
  EXPECT_EQ(given.declaration.basis, "replacement value");
  // A file that is not there gives empty details and no exception.
  EXPECT_TRUE(ReadInsuranceDetails(names, folder / "NONE.INS", {}).declaration.owner.empty());
}

}  // namespace
}  // namespace utility
