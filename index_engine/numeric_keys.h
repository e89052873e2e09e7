#pragma once
// Numeric keys. Layout 3 stores an IEEE 754 double, little-endian (8
// bytes). Layout 2 stores a packed decimal (6 bytes):
//   OFFSET SIZE DESCRIPTION
//   0      1    bit 7 sign (1 negative), bits 0..6 exponent e, bias 64
//   1      5    ten decimal digits d1..d10, two per byte, high half first
// The value is d1.d2d3...d10 * 10^(e - 64); zero is six 0 bytes. Both are
// compared by value, not by their bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace index_engine {

inline constexpr int kDoubleKeyLength = 8;
inline constexpr int kDecimalKeyLength = 6;

// Reads text as a number and stores its key bytes. Spaces before the number
// are passed over; text that is no number gives 0.
void EncodeNumericKey(bool layout3, std::string_view text, std::uint8_t* key);

// -1, 0 or 1 as the value of a is below, equal to or above that of b.
int CompareNumericKeys(bool layout3, const std::uint8_t* a, const std::uint8_t* b);

// The text form of a stored key; in layout 2 at most `width` characters.
std::string NumericKeyText(bool layout3, const std::uint8_t* key, int width);

}  // namespace index_engine
