#include "catalogue/files/numeric_value.h"

#include <charconv>
#include <string>

namespace catalogue {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the digits from text[*at] on and moves *at past them.
bool TakeDigits(std::string_view text, std::size_t* at, std::string* out) {
  const std::size_t from = *at;
  while (*at < text.size() && IsDigit(text[*at])) out->push_back(text[(*at)++]);
  return *at > from;
}

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  const bool negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  std::string number;
  bool digits = TakeDigits(text, &at, &number);
  if (at < text.size() && text[at] == '.') {
    number.push_back(text[at++]);
    digits = TakeDigits(text, &at, &number) || digits;
  }
  if (!digits) return 0;
  // An exponent letter counts only when digits follow it (after its sign).
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::size_t after = at + 1;
    std::string exponent = "e";
    if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
      exponent.push_back(text[after++]);
    }
    if (TakeDigits(text, &after, &exponent)) number += exponent;
  }
  // from_chars reads the same whatever locale the program runs in.
  double value = 0;
  const char* end = number.data() + number.size();
  if (std::from_chars(number.data(), end, value).ec != std::errc()) return 0;
  return negative ? -value : value;
}

}  // namespace catalogue
