/*
 * The scan copies the leading number into a string that strtod can read whole, so text after it
 * has no effect: "1.2.3" gives 1.2.
 */
#include "catalogue/entries/numeric_value.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace catalogue {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.push_back(text[i]);
  }
  // A sign or point alone, as in "-.", is no number.
  if (!digits) return 0;
  // An exponent counts only when digits follow its letter (and sign).
  if (i < text.size() && (std::toupper(static_cast<unsigned char>(text[i])) == 'E' ||
                          std::toupper(static_cast<unsigned char>(text[i])) == 'D')) {
    std::size_t j = i + 1;
    // The letter is always written as e because strtod does not take D: "1.5D2" becomes "1.5e2",
    // which is 150. For "12E+" the exponent is dropped and 12 remains.
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent.push_back(text[j++]);
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) exponent.push_back(text[j++]);
      number += exponent;
    }
  }
  double v = std::strtod(number.c_str(), nullptr);
  // An overflowing number such as "1E999" becomes infinite and gives 0.
  return std::isfinite(v) ? v : 0;
}

}  // namespace catalogue
