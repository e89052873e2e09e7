#include "platform/dos_colors.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(DosColors, SwapsRedAndBlueBits) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int d = 0; d < 16; ++d) EXPECT_EQ(AnsiFromDos(d), ansi[d]) << d;
}

// Every combination has its own pair, 7 on 0 uses pair 0, and the pair's
// colours are the combination's.
void CheckPairs(ColorMode mode, int base) {
  std::set<int> pairs;
  for (int bg = 0; bg < base; ++bg) {
    for (int fg = 0; fg < base; ++fg) {
      CellLook look = LookFor(mode, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg));
      EXPECT_TRUE(pairs.insert(look.pair).second) << fg << " on " << bg;
      EXPECT_LE(look.pair, PairCount(mode));
      if (look.pair == 0) {
        EXPECT_EQ(fg * 100 + bg, 700);
        continue;
      }
      PairColors c = ColorsOfPair(mode, look.pair);
      EXPECT_EQ(c.fg, AnsiFromDos(fg));
      EXPECT_EQ(c.bg, AnsiFromDos(bg));
    }
  }
}

TEST(DosColors, SixteenColourPairs) { CheckPairs(ColorMode::k16, 16); }
TEST(DosColors, EightColourPairs) { CheckPairs(ColorMode::k8, 8); }

TEST(DosColors, NormalisesRawNumbersWhenDrawn) {
  // 16-31 are the blinking 0-15; backgrounds wrap.
  CellLook blinking = LookFor(ColorMode::k16, 30, 1);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.pair, LookFor(ColorMode::k16, 14, 1).pair);
  EXPECT_FALSE(LookFor(ColorMode::k16, 30, 1, /*steady_blink=*/true).blink);
  EXPECT_EQ(LookFor(ColorMode::k16, 7, 17).pair, LookFor(ColorMode::k16, 7, 1).pair);
  // Eight colours: bright foreground by bold, bright background dimmed.
  CellLook yellow = LookFor(ColorMode::k8, 14, 9);
  EXPECT_TRUE(yellow.bold);
  EXPECT_EQ(yellow.pair, LookFor(ColorMode::k8, 6, 1).pair);
  // No colours: reverse for a light background, blank when fg == bg.
  EXPECT_TRUE(LookFor(ColorMode::kMono, 1, 7).reverse);
  EXPECT_FALSE(LookFor(ColorMode::kMono, 15, 1).reverse);
  EXPECT_TRUE(LookFor(ColorMode::kMono, 15, 1).bold);
  EXPECT_TRUE(LookFor(ColorMode::kMono, 4, 4).blank);
}

}  // namespace
}  // namespace platform
