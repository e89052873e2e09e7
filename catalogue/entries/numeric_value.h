#pragma once
// The number a text begins with, as the entry screens read numbers typed
// at their prompts and stored in price fields: leading blanks skipped, then
// an optional sign, digits with at most one decimal point, and an optional
// exponent (E or D, optional sign, digits); reading stops at the first
// character that cannot continue the number. A text that does not begin
// with a number gives 0.

#include <string_view>

namespace catalogue {

double NumericValue(std::string_view text);

}  // namespace catalogue
