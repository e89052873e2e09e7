/*
 * Fills the first field of a print mask with a text or a number, and writes numbers without a
 * mask. The number path first measures the field, then formats the value without regard to width,
 * and only then pads it or marks it as too wide. No state is kept between calls.
 */
#include "catalogue/console/masks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace console {
namespace {

// The number field of a mask: digit positions, the thousands flag and the
// decimals.
struct NumberField {
  // Stays npos when the mask has no number field; callers must test it before using the other
  // members.
  std::size_t start = std::string_view::npos;
  std::size_t length = 0;
  int int_positions = 0;  // '#' and ',' before the point
  int decimals = 0;
  bool point = false;
  bool commas = false;
};

NumberField FindNumberField(std::string_view mask) {
  NumberField f;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    // A point opens the field only when a '#' follows, so a full stop in the mask's wording is
    // copied as text.
    bool starts = mask[i] == '#' || (mask[i] == '.' && i + 1 < mask.size() && mask[i + 1] == '#');
    if (starts) {
      f.start = i;
      break;
    }
  }
  if (f.start == std::string_view::npos) return f;
  std::size_t i = f.start;
  for (; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '#') {
      f.point ? ++f.decimals : ++f.int_positions;
    } else if (c == ',' && !f.point) {
      f.commas = true;
      ++f.int_positions;
    } else if (c == '.' && !f.point) {
      f.point = true;
    } else {
      // A second point, or a comma after the point, ends the field and stays literal.
      break;
    }
  }
  f.length = i - f.start;
  return f;
}

// The number as the field shows it, before alignment: sign, integer digits
// (grouped when asked), point and rounded decimals. (to_chars rounds as
// printf's "%.*f" does, exactly.)
std::string FormatNumber(const NumberField& f, double value) {
  char buf[400];
  const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, f.decimals);
  const std::string_view s(buf, static_cast<std::size_t>(written.ptr - buf));
  const std::size_t dot = std::min(s.find('.'), s.size());
  std::string_view int_part = s.substr(0, dot);
  // With no position before the point, as in ".##", 0.25 gives ".25", which fits the field.
  if (int_part == "0" && f.int_positions == 0) int_part = {};
  // Tested on the rounded digits: -0.004 with two decimals gives "0.00", without a minus sign.
  const bool nonzero = s.find_first_of("123456789") != std::string_view::npos;
  std::string out = value < 0 && nonzero ? "-" : "";
  for (std::size_t i = 0; i < int_part.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 becomes "1,234,567".
    if (f.commas && i > 0 && (int_part.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(int_part[i]);
  }
  if (f.point) {
    out.push_back('.');
    // With no decimals to_chars writes no point, so "##." gets its point from the mask alone:
    // "5.".
    if (dot < s.size()) out.append(s.substr(dot + 1));
  }
  return out;
}

}  // namespace

std::string TextMask(std::string_view mask, std::string_view text) {
  std::size_t open = mask.find('\\');
  if (open == std::string_view::npos) return std::string(mask);
  std::size_t close = mask.find_first_not_of(' ', open + 1);
  // Only spaces may stand between the two backslashes; otherwise the whole mask comes back
  // unchanged.
  if (close == std::string_view::npos || mask[close] != '\\') return std::string(mask);
  std::size_t width = close - open + 1;
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  std::string out(mask.substr(0, open));
  out += field;
  out += mask.substr(close + 1);
  return out;
}

std::string NumberMask(std::string_view mask, double value) {
  NumberField f = FindNumberField(mask);
  if (f.start == std::string_view::npos) return std::string(mask);
  std::string number = FormatNumber(f, value);
  if (number.size() > f.length) {
    // The result grows past the mask's width here: "##" with -12 gives "%-12", shifting whatever
    // follows.
    number = "%" + number;
  } else {
    number.insert(0, f.length - number.size(), ' ');
  }
  std::string out(mask.substr(0, f.start));
  out += number;
  out += mask.substr(f.start + f.length);
  return out;
}

std::string PlainNumber(double value) {
  auto single = static_cast<float>(value);
  char buf[64];
  // From 1e7 on, a whole number needs more than seven digits and takes the exponent form: 10000000
  // prints as "1E+07".
  if (single == std::trunc(single) && std::fabs(single) < 1e7f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(single)));
  } else {
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(std::fabs(single)));
  }
  std::string digits = buf;
  if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);  // BASIC prints .25, not 0.25
  return (single < 0 ? "-" : " ") + digits + " ";
}

}  // namespace console
