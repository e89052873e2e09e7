#pragma once
// The number a text begins with. PurchPrice and CurrentValue are numbers
// written as text, and the catalogue, its searches and UTILITY's reports sum
// the number each one begins with; the entry screens read the numbers typed
// at their prompts the same way. Leading blanks are skipped, then come an
// optional sign, digits with at most one decimal point, and an optional
// exponent (E or D, an optional sign, digits); reading stops at the first
// character that cannot continue the number, so "1,250" is 1 and
// "450.50 USD" is 450.5. A text that does not begin with a number ("N/A",
// "$100", blanks) is 0, and so is one whose number is out of a double's
// range. The decimal point is always ".", whatever the locale.

#include <cstddef>
#include <string_view>

namespace catalogue {

double NumericValue(std::string_view text);

// How many characters of the text that number takes, the leading blanks
// included: 0 when the text does not begin with a number. A text read
// whole counts as it reads; one read only in part ("1,250") does not.
std::size_t NumericLength(std::string_view text);

}  // namespace catalogue
