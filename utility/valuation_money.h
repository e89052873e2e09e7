#pragma once
// Amounts of money in the PDF report, written as the reader's locale
// writes them: its currency symbol, where it stands, its group separator
// and decimal point and its rule for negatives ("-$23,914.40",
// "-23.914,40 €"). Always with cents, so that totals read exactly.

#include <optional>
#include <string>

#include "platform/locale_conventions.h"

namespace utility {

// The conventions a report uses: the locale's; where it names no currency,
// "$" before the number with the sign before both; `currency` replaces the
// symbol and keeps the rule (a symbol that ends in a letter, "CHF", stands
// apart from the number when the locale gives no rule).
platform::MoneyConventions ReportMoney(const platform::MoneyConventions& locale,
                                       const std::optional<std::string>& currency);

std::string MoneyText(double amount, const platform::MoneyConventions& m);

}  // namespace utility
