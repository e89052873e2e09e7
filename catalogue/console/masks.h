#pragma once
// Output formats of the screens and reports, as BASIC's PRINT and
// PRINT USING lay them out. All texts are CP437 bytes.

#include <string>
#include <string_view>

namespace console {

// Fills the text field of `mask`, a backslash, n spaces and a backslash
// (n + 2 characters wide), with `text` cut to that width or padded on the
// right with spaces. Characters around the field are copied unchanged. A
// mask without a field is returned as it is.
std::string TextMask(std::string_view mask, std::string_view text);

// Fills the number field of `mask` with `value`, right-aligned:
//   #  one digit position;
//   ,  (before the decimal point) groups the integer digits by thousands
//      and takes a digit position itself;
//   .  the decimal point; the # after it give the decimals, rounded.
// A minus sign takes a digit position. Any other character of the mask is
// copied unchanged. When the number does not fit, it is written in full
// with a "%" before it. A mask without a field is returned as it is.
std::string NumberMask(std::string_view mask, double value);

// A number written without a mask: one space (a minus sign when negative),
// the digits, one space; " 5 ", "-5 ", " 1.5 ", " .25 ". Up to seven
// significant digits, as a single-precision value prints.
std::string PlainNumber(double value);

}  // namespace console
