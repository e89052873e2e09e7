/*
 * Pins down how numbers and texts lie in the catalogue files, by literal bytes and by round trips.
 * The MBF tests call the encoders, whose result is empty for a number they refuse, and the
 * matching decoders. The field tests then cover the Put and Get functions, which work on a span of
 * bytes, fill it to its end and throw DosError for a refused number. The random tests use fixed
 * seeds, so each run sees the same patterns.
 */
#include "catalogue/files/encodings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "platform/dos_errors.h"

namespace catalogue {
namespace {

// Exponent byte 1 over an empty mantissa: 1.0 has the exponent byte 0x81, 129, so byte e stands
// for 2^(e - 129). Byte 0 is kept for zero.
constexpr double kSmallestMbf = 0x1p-128;
constexpr double kLargestMbfSingle = 0x1.fffffep126;  // (1 - 2^-24) * 2^127

struct SingleCase {
  double value;
  MbfSingleBytes bytes;
};
// Bytes in file order: mantissa from low to high, the sign in its top bit, then the exponent. So
// -2.5 is -1.25 * 2^1: exponent 129 + 1 = 0x82, fraction 0.25 = 0x20, and with the sign bit 0x80
// that makes 0xA0.
const SingleCase kSingles[] = {
    {0, {0, 0, 0, 0}},
    {1, {0x00, 0x00, 0x00, 0x81}},
    {-1, {0x00, 0x00, 0x80, 0x81}},
    {0.5, {0x00, 0x00, 0x00, 0x80}},
    {0.75, {0x00, 0x00, 0x40, 0x80}},         // a fraction
    {-2.5, {0x00, 0x00, 0xA0, 0x82}},         // a negative fraction
    {10, {0x00, 0x00, 0x20, 0x84}},
    {16777215, {0xFF, 0xFF, 0x7F, 0x98}},     // the largest odd entry number
    {16777216, {0x00, 0x00, 0x00, 0x99}},     // 2^24, the largest entry number
    {kSmallestMbf, {0x00, 0x00, 0x00, 0x01}},  // smallest exponent
    {kLargestMbfSingle, {0xFF, 0xFF, 0x7F, 0xFF}},  // largest exponent, full mantissa
    {-kLargestMbfSingle, {0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(MbfSingle, EncodesAndDecodesTheTable) {
  for (const SingleCase& c : kSingles) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EncodeMbfSingle(c.value), c.bytes);
    EXPECT_EQ(DecodeMbfSingle(c.bytes), c.value);
  }
}

TEST(MbfSingle, ExponentZeroIsZeroWhateverTheMantissa) {
  EXPECT_EQ(DecodeMbfSingle(MbfSingleBytes{0xFF, 0xFF, 0xFF, 0x00}), 0.0);
}

TEST(MbfSingle, RoundsToNearestEvenAndRefusesWhatItCannotHold) {
  // Ties go to the even mantissa; a carry moves into the next exponent.
  EXPECT_EQ(DecodeMbfSingle(*EncodeMbfSingle(1 + 0x1p-24)), 1.0);
  EXPECT_EQ(DecodeMbfSingle(*EncodeMbfSingle(1 + 3 * 0x1p-24)), 1 + 0x1p-22);
  // Halfway between 1 - 2^-24 and 1: the carry empties the mantissa and lifts the exponent byte
  // from 0x80 to 0x81.
  EXPECT_EQ(EncodeMbfSingle(1 - 0x1p-25), (MbfSingleBytes{0, 0, 0, 0x81}));
  // Underflow gives 0, as does negative zero.
  EXPECT_EQ(EncodeMbfSingle(0x1p-129), (MbfSingleBytes{}));
  EXPECT_EQ(EncodeMbfSingle(-0x1p-140), (MbfSingleBytes{}));
  EXPECT_EQ(EncodeMbfSingle(-0.0), (MbfSingleBytes{}));
  // Overflow, infinities and NaN are refused.
  EXPECT_FALSE(EncodeMbfSingle(0x1p127));
  EXPECT_FALSE(EncodeMbfSingle(kLargestMbfSingle + 0x1p102));  // rounds up to 2^127
  EXPECT_FALSE(EncodeMbfSingle(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(EncodeMbfSingle(-std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(EncodeMbfSingle(std::numeric_limits<double>::quiet_NaN()));
}

// Every pattern with a non-zero exponent is a float that encodes back to the
// same bytes, and every float of the MBF range survives the trip.
TEST(MbfSingle, RandomPatternsAndFloatsRoundTripExactly) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    auto bits = static_cast<std::uint32_t>(rng());
    MbfSingleBytes b{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                     static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    // Such patterns all decode to 0, which encodes as four zero bytes, so their mantissa could not
    // come back.
    if (b[3] == 0) continue;
    double v = DecodeMbfSingle(b);
    ASSERT_TRUE(std::isfinite(v));
    // 2^-126 is the smallest normal float. The MBF exponent bytes 1 and 2 lie below it, where a
    // float has too few mantissa bits for all 24, so the cast is not tried there.
    if (std::fabs(v) >= 0x1p-126) {
      ASSERT_EQ(static_cast<double>(static_cast<float>(v)), v);
    }
    ASSERT_EQ(EncodeMbfSingle(v), b);

    float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // Keeps the result dereferenced below from being empty, and underflow from turning f into 0;
    // floats of 2^127 and up have no MBF form.
    if (!std::isfinite(f) || std::fabs(f) < kSmallestMbf || std::fabs(f) > kLargestMbfSingle) {
      continue;
    }
    ASSERT_EQ(DecodeMbfSingle(*EncodeMbfSingle(f)), f);
  }
}

TEST(MbfDouble, EncodesAndDecodesKnownValues) {
  struct Case {
    double value;
    MbfDoubleBytes bytes;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},
      {14, {0, 0, 0, 0, 0, 0, 0x60, 0x84}},
      {-3, {0, 0, 0, 0, 0, 0, 0xC0, 0x82}},
      {0.25, {0, 0, 0, 0, 0, 0, 0x00, 0x7F}},
      {16777215, {0, 0, 0, 0, 0xFF, 0xFF, 0x7F, 0x98}},
      {kSmallestMbf, {0, 0, 0, 0, 0, 0, 0x00, 0x01}},
      // The largest double below 2^127: 53 mantissa bits, the low 3 zero.
      {0x1.fffffffffffffp126, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EncodeMbfDouble(c.value), c.bytes);
    EXPECT_EQ(DecodeMbfDouble(c.bytes), c.value);
  }
  EXPECT_FALSE(EncodeMbfDouble(0x1p127));
  EXPECT_FALSE(EncodeMbfDouble(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(EncodeMbfDouble(1e-50), (MbfDoubleBytes{}));
}

TEST(MbfDouble, DecodingRoundsTheThreeExtraBitsToNearestEven) {
  // 1 + 4 * 2^-56 lies halfway between 1 and the next double: ties to 1.
  MbfDoubleBytes tie{0x04, 0, 0, 0, 0, 0, 0x00, 0x81};
  EXPECT_EQ(DecodeMbfDouble(tie), 1.0);
  // A double lacks the low three bits, so they count in eighths of its last place: 4 is the tie
  // above, 5 is past it and rounds up.
  MbfDoubleBytes above{0x05, 0, 0, 0, 0, 0, 0x00, 0x81};
  EXPECT_EQ(DecodeMbfDouble(above), 1 + 0x1p-52);
  // All 56 bits set round up into the next exponent: 2^127, still finite.
  MbfDoubleBytes top{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
  // EncodeMbfDouble refuses 2^127, so this decoded value cannot be written back.
  EXPECT_EQ(DecodeMbfDouble(top), 0x1p127);
}

// Only this direction is exact: a double's 53 mantissa bits fit into the 56 of MBF, while
// arbitrary bytes may lose their low three. About one random pattern in eight has an exponent in
// the range; the others are skipped.
TEST(MbfDouble, RandomDoublesOfTheRangeRoundTripExactly) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    double d = std::bit_cast<double>(rng());
    if (!std::isfinite(d) || std::fabs(d) < kSmallestMbf || std::fabs(d) >= 0x1p127) continue;
    ASSERT_EQ(DecodeMbfDouble(*EncodeMbfDouble(d)), d);
  }
}

TEST(FieldEncodings, NumbersInLongerFieldsAreFollowedBySpaces) {
  std::array<std::uint8_t, 8> field;
  // A filler that is neither zero nor a space shows that the bytes after the number are written,
  // not left.
  field.fill(0xEE);
  PutSingle(field, 5);
  EXPECT_EQ(field, (std::array<std::uint8_t, 8>{0, 0, 0x20, 0x83, ' ', ' ', ' ', ' '}));
  EXPECT_EQ(GetSingle(field), 5.0);

  PutInteger(field, -2);
  EXPECT_EQ(field, (std::array<std::uint8_t, 8>{0xFE, 0xFF, ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(GetInteger(field), -2);

  PutDouble(field, 14);
  EXPECT_EQ(GetDouble(field), 14.0);
}

TEST(FieldEncodings, RefusedNumbersThrowOverflowAndLeaveTheField) {
  std::array<std::uint8_t, 4> field{1, 2, 3, 4};
  try {
    PutSingle(field, std::numeric_limits<double>::quiet_NaN());
    FAIL();
  } catch (const platform::DosError& e) {
    EXPECT_EQ(e.number, kErrOverflow);
  }
  EXPECT_THROW(PutSingle(field, 1e39), platform::DosError);
  EXPECT_EQ(field, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

// 258 is 1 * 256 + 2, so its two bytes differ and a swap would show.
TEST(FieldEncodings, IntegersAreLittleEndianTwosComplement) {
  struct Case {
    std::int16_t value;
    std::uint8_t lo, hi;
  };
  for (Case c : {Case{0, 0, 0}, Case{2, 2, 0}, Case{258, 2, 1}, Case{-1, 0xFF, 0xFF},
                 Case{32767, 0xFF, 0x7F}, Case{-32768, 0x00, 0x80}}) {
    std::array<std::uint8_t, 2> field{};
    PutInteger(field, c.value);
    EXPECT_EQ(field[0], c.lo);
    EXPECT_EQ(field[1], c.hi);
    EXPECT_EQ(GetInteger(field), c.value);
  }
}

// GetText returns the whole field, padding included; taking the spaces off is a separate step. The
// byte 0xB1 shows that codes above 127 pass unchanged, and the empty text that nothing of the
// earlier one remains.
TEST(FieldEncodings, TextIsPaddedWithSpacesOrCutAndKeepsEveryByte) {
  std::array<std::uint8_t, 6> field;
  field.fill(0);
  PutText(field, "AB\xB1");
  EXPECT_EQ(GetText(field), "AB\xB1   ");
  PutText(field, "");
  EXPECT_EQ(GetText(field), "      ");
  PutText(field, "REMINGTON");
  EXPECT_EQ(GetText(field), "REMING");
  EXPECT_EQ(TrimTrailingSpaces("GUNS.DAT      "), "GUNS.DAT");
  EXPECT_EQ(TrimTrailingSpaces("   "), "");
}

}  // namespace
}  // namespace catalogue
