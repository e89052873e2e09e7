/*
 * Turns text into numeric key bytes, orders such keys by value and turns them back into text. Each
 * public function picks one of two forms by its layout3 flag: a double, or a packed decimal. The
 * bytes do not say which form they have, so a key must be compared and printed with the flag it
 * was encoded with. The functions keep no state and work on the caller's buffer, which must hold 8
 * or 6 bytes.
 */
#include "index_engine/numeric_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace index_engine {
namespace {

// Must stay even, since digits are packed in pairs, and must fill the five bytes after the first.
constexpr int kDigits = 10;
constexpr int kBias = 64;

std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Building the bits from the highest byte down gives the same result on a host of either byte
// order.
double LoadDouble(const std::uint8_t* key) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void StoreDouble(double v, std::uint8_t* key) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The packed decimal of the text: sign, first ten significant digits and
// the exponent of the first one.
void EncodeDecimal(std::string_view text, std::uint8_t* key) {
  // Clearing first lets the early returns below leave a complete zero key.
  std::memset(key, 0, kDecimalKeyLength);
  text = SkipSpaces(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::string digits;
  // -1 means no point seen yet; a second point ends the number.
  int before_point = -1;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c == '.' && before_point < 0) {
      before_point = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (before_point < 0) before_point = static_cast<int>(digits.size());
  const std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return;  // zero
  // For 0.05 the digits are 005, one of them before the point and two leading zeros: 64 + 1 - 1 -
  // 2 = 62. For 123 it is 64 + 3 - 1 - 0 = 66.
  int exponent = kBias + before_point - 1 - static_cast<int>(lead);
  // Digits past the tenth are cut, not rounded. Padding with zeros gives 42 and 42.0 the same
  // bytes.
  std::string significant = digits.substr(lead, kDigits);
  significant.resize(kDigits, '0');
  if (exponent < 0) return;  // too small to hold: zero
  // The exponent has seven bits, so larger values become the largest magnitude that fits, and all
  // of them compare equal.
  if (exponent > 127) {
    exponent = 127;
    significant.assign(kDigits, '9');
  }
  key[0] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | exponent);
  for (int i = 0; i < kDigits; i += 2) {
    key[1 + i / 2] = static_cast<std::uint8_t>(((significant[i] - '0') << 4) |
                                               (significant[i + 1] - '0'));
  }
}

// Looks at the digits only, so zero digits count as zero whatever sign or exponent byte 0 holds.
bool DecimalIsZero(const std::uint8_t* key) {
  for (int i = 1; i < kDecimalKeyLength; ++i) {
    if (key[i] != 0) return false;
  }
  return true;
}

int DecimalSign(const std::uint8_t* key) {
  if (DecimalIsZero(key)) return 0;
  return (key[0] & 0x80) != 0 ? -1 : 1;
}

int CompareDecimals(const std::uint8_t* a, const std::uint8_t* b) {
  const int sa = DecimalSign(a);
  const int sb = DecimalSign(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  // Same sign: the exponent, then the digits, decide the magnitude.
  int magnitude = 0;
  if ((a[0] & 0x7F) != (b[0] & 0x7F)) {
    magnitude = (a[0] & 0x7F) < (b[0] & 0x7F) ? -1 : 1;
  } else {
    // With the high digit first in each byte, byte order is digit order.
    const int c = std::memcmp(a + 1, b + 1, kDecimalKeyLength - 1);
    magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // Among negatives the larger magnitude is the smaller value: -1000 has exponent 67 against 64
  // for -2.5, so 1 turns into -1.
  return sa > 0 ? magnitude : -magnitude;
}

int CompareDoubles(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  if (a == b) return 0;
  // A NaN sorts after every number and equal to another NaN.
  const bool na = std::isnan(a);
  const bool nb = std::isnan(b);
  return na == nb ? 0 : (na ? 1 : -1);
}

std::string DecimalText(const std::uint8_t* key, int width) {
  if (DecimalIsZero(key)) return "0";
  std::string digits;
  for (int i = 1; i < kDecimalKeyLength; ++i) {
    digits.push_back(static_cast<char>('0' + ((key[i] >> 4) & 0x0F) % 10));
    digits.push_back(static_cast<char>('0' + (key[i] & 0x0F) % 10));
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  const int exponent = (key[0] & 0x7F) - kBias;
  const bool negative = (key[0] & 0x80) != 0;
  std::string text;
  if (negative) text.push_back('-');
  // For 0.05 the exponent is -2, which puts one zero between the point and the digit 5.
  if (exponent < 0) {
    text.append("0.");
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(digits);
  } else {
    // Exponent 6 means seven whole digits, so the single digit 1 gets six zeros and prints
    // 1000000.
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    text.append(digits, 0, std::min(whole, digits.size()));
    if (digits.size() <= whole) {
      text.append(whole - digits.size(), '0');
    } else {
      text.push_back('.');
      text.append(digits, whole, std::string::npos);
    }
  }
  // A width of 0 or less sets no limit. With width 10, the 12 characters of 100000000000 become
  // 1E11.
  if (width > 0 && static_cast<int>(text.size()) > width) {
    // Too wide: d.dddE<exponent>, cut to the width if need be.
    text.clear();
    if (negative) text.push_back('-');
    text.push_back(digits[0]);
    if (digits.size() > 1) {
      text.push_back('.');
      text.append(digits, 1, std::string::npos);
    }
    text.push_back('E');
    text.append(std::to_string(exponent));
    if (static_cast<int>(text.size()) > width) text.resize(static_cast<std::size_t>(width));
  }
  return text;
}

}  // namespace

void EncodeNumericKey(bool layout3, std::string_view text, std::uint8_t* key) {
  if (!layout3) {
    EncodeDecimal(text, key);
    return;
  }
  text = SkipSpaces(text);
  double v = 0;
  // On text that is no number, or one out of range, from_chars leaves v at 0. It does accept nan,
  // which is why the comparison must place NaNs.
  std::from_chars(text.data(), text.data() + text.size(), v);
  StoreDouble(v, key);
}

int CompareNumericKeys(bool layout3, const std::uint8_t* a, const std::uint8_t* b) {
  if (!layout3) return CompareDecimals(a, b);
  return CompareDoubles(LoadDouble(a), LoadDouble(b));
}

std::string NumericKeyText(bool layout3, const std::uint8_t* key, int width) {
  if (!layout3) return DecimalText(key, width);
  char buf[64];
  // Gives the shortest text that reads back to the same double; the width plays no part in this
  // layout.
  const auto result = std::to_chars(buf, buf + sizeof buf, LoadDouble(key));
  return std::string(buf, result.ptr);
}

}  // namespace index_engine
