#pragma once
// The field encodings shared by every catalogue file.
//
//   ENCODING  SIZE  DESCRIPTION
//   text(n)   n     CP437 bytes, left-aligned, padded on the right with
//                   spaces (32) to exactly n bytes; no terminator
//   integer   2     16-bit two's-complement signed, little-endian
//   single    4     Microsoft Binary Format single precision, see below
//   double    8     Microsoft Binary Format double precision, see below
//
// MBF single:
//   OFFSET SIZE DESCRIPTION
//   0      3    mantissa, least significant byte first; bit 7 of byte 2 is
//                the sign (1 = negative) and stands in for the leading 1
//   3      1    exponent e; e = 0 means the value 0 whatever the mantissa
// value = sign * m / 2^24 * 2^(e - 128), m = the 24-bit mantissa with bit 23
// forced to 1. So 1.0 is 00 00 00 81 and 0.5 is 00 00 00 80.
//
// MBF double: the same with 7 mantissa bytes (0-6, sign in bit 7 of byte 6,
// m of 56 bits with bit 55 forced to 1, divided by 2^56) and the exponent in
// byte 7.
//
// MBF has no infinities, no NaN and no subnormals: every byte pattern is a
// finite number, |v| from 2^-128 up to just below 2^127, or 0. So decoding
// never fails. Encoding an IEEE value rounds to the nearest MBF value (ties
// to even) and:
//   - 0 and -0 give all zero bytes;
//   - a magnitude that rounds below 2^-128 (underflow) gives 0;
//   - a magnitude that rounds to 2^127 or more (overflow), an infinity and
//     NaN are refused: the Encode functions give no value, and the Put
//     functions throw DosError with kErrOverflow, so that no wrong number is
//     ever written.
// Every MBF single is exactly a double, and exactly a float from 2^-126 up
// (the two smallest exponents hold values that are subnormal as floats);
// every float of the MBF range is exactly an MBF single. An MBF double has 56 mantissa bits against a
// double's 53: decoding rounds to the nearest double (ties to even); every
// double of the MBF range encodes exactly.
//
// A number written into a field longer than its encoding is followed by
// spaces up to the field's width.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace catalogue {

// BASIC's "Overflow": a number that the file's encoding cannot hold.
inline constexpr int kErrOverflow = 6;

using MbfSingleBytes = std::array<std::uint8_t, 4>;
using MbfDoubleBytes = std::array<std::uint8_t, 8>;

double DecodeMbfSingle(std::span<const std::uint8_t, 4> bytes);
double DecodeMbfDouble(std::span<const std::uint8_t, 8> bytes);
// The nearest MBF value, or nothing for NaN, an infinity or an overflow.
std::optional<MbfSingleBytes> EncodeMbfSingle(double value);
std::optional<MbfDoubleBytes> EncodeMbfDouble(double value);

// Readers of a field inside a record. The field must hold at least the
// encoding's size; bytes past it are ignored.
std::string GetText(std::span<const std::uint8_t> field);
std::int16_t GetInteger(std::span<const std::uint8_t> field);
double GetSingle(std::span<const std::uint8_t> field);
double GetDouble(std::span<const std::uint8_t> field);

// Writers of a field inside a record. Text is cut to the field's width or
// padded with spaces; a number fills its encoding's size and the rest of the
// field with spaces. PutSingle and PutDouble throw DosError(kErrOverflow)
// for a value they refuse, leaving the field unchanged.
void PutText(std::span<std::uint8_t> field, std::string_view text);
void PutInteger(std::span<std::uint8_t> field, std::int16_t value);
void PutSingle(std::span<std::uint8_t> field, double value);
void PutDouble(std::span<std::uint8_t> field, double value);

// The bytes of a stored text without its padding spaces.
std::string TrimTrailingSpaces(std::string_view text);

}  // namespace catalogue
