/*
 * Writes an amount in two stages. ReportMoney settles the conventions once, from the locale and an
 * optional currency; MoneyText then formats the bare number without its sign, sets the symbol
 * beside it and places the sign last, by the rule for negatives.
 */
#include "utility/valuation_money.h"

#include <charconv>
#include <cmath>

namespace utility {
namespace {

// The digits grouped from the right by the C library's grouping string:
// each byte a group's size, the last one repeated, 0 or CHAR_MAX ending.
std::string Grouped(std::string_view digits, const platform::MoneyConventions& m) {
  std::string out(digits);
  std::size_t g = 0;
  std::size_t at = digits.size();
  int size = m.grouping.empty() ? 0 : static_cast<unsigned char>(m.grouping[0]);
  // Works leftwards, so an insertion never shifts the digits still to be grouped. With sizes 3
  // then 2, "12345678" becomes "12345,678", "123,45,678" and "1,23,45,678". The strict > keeps a
  // separator from leading the number: "123" stays whole.
  while (size > 0 && size < 127 && at > static_cast<std::size_t>(size)) {
    at -= static_cast<std::size_t>(size);
    out.insert(at, m.thousands_separator);
    if (g + 1 < m.grouping.size()) size = static_cast<unsigned char>(m.grouping[++g]);
  }
  return out;
}

}  // namespace

platform::MoneyConventions ReportMoney(const platform::MoneyConventions& locale,
                                       const std::optional<std::string>& currency) {
  platform::MoneyConventions m = locale;
  if (!m.named) {
    m = platform::MoneyConventions{};
    m.symbol = "$";
  }
  if (currency) {
    const bool letter = !currency->empty() && ((currency->back() >= 'A' && currency->back() <= 'Z') ||
                                               (currency->back() >= 'a' && currency->back() <= 'z'));
    if (!locale.named && letter) m.space = m.negative_space = 1;
    m.symbol = *currency;
  }
  return m;
}

std::string MoneyText(double amount, const platform::MoneyConventions& m) {
  // Minus zero has its sign bit set too; the second test shows it as plain zero.
  const bool negative = std::signbit(amount) && amount != 0;
  std::string number;
  if (!std::isfinite(amount)) {
    number = "∞";
  } else {
    // The largest double has 309 digits before the point, so with the point and two decimals it
    // fits.
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, std::fabs(amount), std::chars_format::fixed, 2);
    const std::string_view text(digits, static_cast<std::size_t>(r.ptr - digits));
    const std::size_t point = text.find('.');
    number = Grouped(text.substr(0, point), m) + m.decimal_point + std::string(text.substr(point + 1));
  }
  const bool before = negative ? m.negative_symbol_before : m.symbol_before;
  const int space = negative ? m.negative_space : m.space;
  const std::string gap = space == 1 ? " " : "";
  std::string symbol = m.symbol;
  if (negative && m.negative_sign_position == 3) symbol = m.negative_sign + symbol;
  if (negative && m.negative_sign_position == 4) symbol += m.negative_sign;
  std::string shown = before ? symbol + gap + number : number + gap + symbol;
  if (!negative) return shown;
  // A space of 1 parts symbol and number, as gap above; 2 parts the sign from the rest instead.
  const std::string sign_gap = space == 2 ? " " : "";
  switch (m.negative_sign_position) {
    case 0: return "(" + shown + ")";
    case 2: return shown + sign_gap + m.negative_sign;
    case 3:
    case 4: return shown;
    default: return m.negative_sign + sign_gap + shown;
  }
}

}  // namespace utility
