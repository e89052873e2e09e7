#include "catalogue/files/encodings.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/dos_errors.h"

namespace catalogue {
namespace {

constexpr int kExponentBias = 128;

// The IEEE value of a mantissa of `bits` bits (top bit forced to 1 by the
// caller) and an MBF exponent byte, with the sign applied.
double MbfValue(std::uint64_t mantissa, int bits, int exponent, bool negative) {
  // A 56-bit mantissa rounds to the nearest double here (ties to even); a
  // 24-bit one converts exactly. The scaling by a power of two is exact:
  // every MBF magnitude lies well inside the normal doubles.
  double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - kExponentBias - bits);
  return negative ? -magnitude : magnitude;
}

// The mantissa (top bit set) and exponent byte nearest to value, for a
// mantissa of `bits` bits. Returns false for NaN, infinity and overflow;
// sets *exponent to 0 for zero and underflow.
bool MbfParts(double value, int bits, std::uint64_t* mantissa, int* exponent) {
  if (!std::isfinite(value)) return false;
  *mantissa = 0;
  *exponent = 0;
  if (value == 0) return true;
  int binary_exponent = 0;
  double fraction = std::frexp(std::fabs(value), &binary_exponent);  // [0.5, 1)
  // Exact scaling; nearbyint rounds to the nearest whole number, ties to
  // even, in the default rounding mode.
  double scaled = std::nearbyint(std::ldexp(fraction, bits));
  if (scaled >= std::ldexp(1.0, bits)) {  // rounding carried into a new bit
    scaled = std::ldexp(1.0, bits - 1);
    ++binary_exponent;
  }
  int e = binary_exponent + kExponentBias;
  if (e > 255) return false;
  if (e < 1) return true;  // underflow: no MBF value this small but 0
  *mantissa = static_cast<std::uint64_t>(scaled);
  *exponent = e;
  return true;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> EncodeMbf(double value) {
  constexpr int kBits = static_cast<int>(N - 1) * 8;
  std::uint64_t mantissa = 0;
  int exponent = 0;
  if (!MbfParts(value, kBits, &mantissa, &exponent)) return std::nullopt;
  std::array<std::uint8_t, N> bytes{};
  if (exponent == 0) return bytes;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  }
  // The sign takes the place of the leading 1, which is implied.
  bytes[N - 2] = static_cast<std::uint8_t>((bytes[N - 2] & 0x7F) | (value < 0 ? 0x80 : 0));
  bytes[N - 1] = static_cast<std::uint8_t>(exponent);
  return bytes;
}

template <std::size_t N>
double DecodeMbf(std::span<const std::uint8_t, N> bytes) {
  constexpr int kBits = static_cast<int>(N - 1) * 8;
  int exponent = bytes[N - 1];
  if (exponent == 0) return 0;
  std::uint64_t mantissa = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    mantissa |= std::uint64_t{bytes[i]} << (8 * i);
  }
  bool negative = (bytes[N - 2] & 0x80) != 0;
  mantissa |= std::uint64_t{1} << (kBits - 1);
  return MbfValue(mantissa, kBits, exponent, negative);
}

// Writes the bytes of a number and spaces after them to the field's end.
template <std::size_t N>
void PutNumber(std::span<std::uint8_t> field, const std::array<std::uint8_t, N>& bytes) {
  assert(field.size() >= N);
  std::copy(bytes.begin(), bytes.end(), field.begin());
  std::fill(field.begin() + N, field.end(), std::uint8_t{' '});
}

}  // namespace

double DecodeMbfSingle(std::span<const std::uint8_t, 4> bytes) { return DecodeMbf<4>(bytes); }
double DecodeMbfDouble(std::span<const std::uint8_t, 8> bytes) { return DecodeMbf<8>(bytes); }
std::optional<MbfSingleBytes> EncodeMbfSingle(double value) { return EncodeMbf<4>(value); }
std::optional<MbfDoubleBytes> EncodeMbfDouble(double value) { return EncodeMbf<8>(value); }

std::string GetText(std::span<const std::uint8_t> field) {
  return std::string(field.begin(), field.end());
}

std::int16_t GetInteger(std::span<const std::uint8_t> field) {
  assert(field.size() >= 2);
  return static_cast<std::int16_t>(field[0] | (field[1] << 8));
}

double GetSingle(std::span<const std::uint8_t> field) {
  assert(field.size() >= 4);
  return DecodeMbfSingle(field.first<4>());
}

double GetDouble(std::span<const std::uint8_t> field) {
  assert(field.size() >= 8);
  return DecodeMbfDouble(field.first<8>());
}

void PutText(std::span<std::uint8_t> field, std::string_view text) {
  std::size_t n = std::min(text.size(), field.size());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), std::uint8_t{' '});
}

void PutInteger(std::span<std::uint8_t> field, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  PutNumber<2>(field, {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)});
}

void PutSingle(std::span<std::uint8_t> field, double value) {
  auto bytes = EncodeMbfSingle(value);
  if (!bytes) throw platform::DosError(kErrOverflow);
  PutNumber<4>(field, *bytes);
}

void PutDouble(std::span<std::uint8_t> field, double value) {
  auto bytes = EncodeMbfDouble(value);
  if (!bytes) throw platform::DosError(kErrOverflow);
  PutNumber<8>(field, *bytes);
}

std::string TrimTrailingSpaces(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace catalogue
