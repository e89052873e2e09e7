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

// The number a text begins with, as from_chars takes it (without its
// sign), and where it ends in the text; `end` is 0 when there is none.
struct NumberRead {
  std::string number;
  bool negative = false;
  std::size_t end = 0;
};

NumberRead ReadNumber(std::string_view text) {
  NumberRead read;
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return read;
  read.negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  bool digits = TakeDigits(text, &at, &read.number);
  if (at < text.size() && text[at] == '.') {
    read.number.push_back(text[at++]);
    digits = TakeDigits(text, &at, &read.number) || digits;
  }
  if (!digits) return read;
  // An exponent letter counts only when digits follow it (after its sign).
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::size_t after = at + 1;
    std::string exponent = "e";
    if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
      exponent.push_back(text[after++]);
    }
    if (TakeDigits(text, &after, &exponent)) {
      read.number += exponent;
      at = after;
    }
  }
  read.end = at;
  return read;
}

}  // namespace

double NumericValue(std::string_view text) {
  const NumberRead read = ReadNumber(text);
  if (read.end == 0) return 0;
  // from_chars reads the same whatever locale the program runs in.
  double value = 0;
  const char* end = read.number.data() + read.number.size();
  if (std::from_chars(read.number.data(), end, value).ec != std::errc()) return 0;
  return read.negative ? -value : value;
}

std::size_t NumericLength(std::string_view text) { return ReadNumber(text).end; }

}  // namespace catalogue
