#pragma once
// The amount a price field holds. PurchPrice and CurrentValue are numbers
// written as text, and the catalogue adds up the number each text begins
// with: leading blanks skipped, then an optional sign, digits with at most
// one decimal point, and an optional exponent (E or D, an optional sign,
// digits); reading stops at the first character that cannot continue the
// number, so "1,250" is 1 and "450.50 USD" is 450.5. A text that does not
// begin with a number ("N/A", "$100", blanks) is 0, and so is one whose
// number is too large for a double.

#include <string_view>

namespace utility {

double StoredAmount(std::string_view text);

}  // namespace utility
