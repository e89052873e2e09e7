/*
 * Checks numeric keys through the three public functions: the exact bytes of packed decimals, then
 * the order and the text round trip in both layouts. One helper encodes text into a fixed buffer,
 * and the tests pass the same layout flag on to the comparison or text call.
 */
#include "index_engine/numeric_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace index_engine {
namespace {

using Key = std::array<std::uint8_t, 8>;

// The buffer has room for the longer, 8-byte form. A packed decimal fills six bytes and leaves the
// last two 0.
Key Encode(bool layout3, const std::string& text) {
  Key k{};
  EncodeNumericKey(layout3, text, k.data());
  return k;
}

TEST(NumericKeys, PackedDecimalBytes) {
  struct Case {
    const char* text;
    std::array<std::uint8_t, 6> bytes;
  };
  // 123 is 1.23 * 10^2, so its first byte is 64 + 2 = 66 and its digits pack as 12 30. A minus
  // sign only adds the top bit.
  const Case cases[] = {
      {"123", {66, 0x12, 0x30, 0, 0, 0}},
      {"  -123", {0x80 | 66, 0x12, 0x30, 0, 0, 0}},
      {"0", {0, 0, 0, 0, 0, 0}},
      {"0.05", {62, 0x50, 0, 0, 0, 0}},
      {"12345678901234", {64 + 13, 0x12, 0x34, 0x56, 0x78, 0x90}},  // ten digits kept
      {"7.5x9", {64, 0x75, 0, 0, 0, 0}},                             // 'x' ends the number
  };
  for (const Case& c : cases) {
    const Key k = Encode(false, c.text);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(k[static_cast<std::size_t>(i)], c.bytes[static_cast<std::size_t>(i)]) << c.text << " byte " << i;
  }
}

TEST(NumericKeys, BothLayoutsOrderByValue) {
  // The list must stay ascending, as only neighbours are compared. It crosses zero and changes
  // digit counts, where comparing text or raw bytes would go wrong: 2 comes before 10.
  const std::vector<std::string> ascending = {"-1000", "-2.5", "-0.001", "0", "0.001", "2",
                                              "10", "99.5", "100", "12345"};
  for (bool layout3 : {true, false}) {
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
      const Key a = Encode(layout3, ascending[i]);
      const Key b = Encode(layout3, ascending[i + 1]);
      EXPECT_EQ(CompareNumericKeys(layout3, a.data(), b.data()), -1) << ascending[i];
      EXPECT_EQ(CompareNumericKeys(layout3, b.data(), a.data()), 1) << ascending[i];
    }
    const Key x = Encode(layout3, "42");
    const Key y = Encode(layout3, "42.0");
    EXPECT_EQ(CompareNumericKeys(layout3, x.data(), y.data()), 0);
  }
}

TEST(NumericKeys, TextFormsReadBackToTheSameValue) {
  for (const char* text : {"123", "-2.5", "0.05", "0", "1000000"}) {
    for (bool layout3 : {true, false}) {
      const Key k = Encode(layout3, text);
      const std::string back = NumericKeyText(layout3, k.data(), 12);
      // Values are compared, not texts, because the form may change: layout 3 prints 1000000 as
      // 1e+06.
      const Key again = Encode(layout3, back);
      EXPECT_EQ(CompareNumericKeys(layout3, k.data(), again.data()), 0) << text << " -> " << back;
    }
  }
  EXPECT_EQ(NumericKeyText(false, Encode(false, "123").data(), 10), "123");
  EXPECT_EQ(NumericKeyText(false, Encode(false, "-0.05").data(), 10), "-0.05");
  // Too wide for the width: a shorter form that still fits.
  EXPECT_LE(NumericKeyText(false, Encode(false, "123456789").data(), 6).size(), 6u);
}

}  // namespace
}  // namespace index_engine
