#include "platform/dos_colors.h"

#include <bit>

namespace platform {
namespace {

// Combination c (background * base + foreground) to its pair: 7 on 0 is
// pair 0, the combinations below it shift up by one to fill pair 1-7.
short PairOfCombination(int c) {
  if (c == 7) return 0;
  return static_cast<short>(c < 7 ? c + 1 : c);
}

int CombinationOfPair(int pair) { return pair <= 7 ? pair - 1 : pair; }

// A rough lightness, enough to decide which of two colours is lighter.
int Lightness(int dos) { return std::popcount(static_cast<unsigned>(dos & 7)) * 2 + (dos >> 3); }

}  // namespace

CellLook LookFor(ColorMode mode, std::uint8_t fg, std::uint8_t bg, bool steady_blink) {
  int fgc = fg & 15;
  int bgc = bg & 15;
  CellLook look;
  look.blink = (fg & 16) != 0 && !steady_blink;
  switch (mode) {
    case ColorMode::k16:
      look.pair = PairOfCombination(bgc * 16 + fgc);
      break;
    case ColorMode::k8:
      look.pair = PairOfCombination((bgc & 7) * 8 + (fgc & 7));
      look.bold = (fgc & 8) != 0;
      break;
    case ColorMode::kMono:
      look.blank = fgc == bgc;
      look.reverse = Lightness(bgc) > Lightness(fgc);
      look.bold = (fgc & 8) != 0;
      break;
  }
  return look;
}

int PairCount(ColorMode mode) {
  switch (mode) {
    case ColorMode::k16: return 255;
    case ColorMode::k8: return 63;
    case ColorMode::kMono: return 0;
  }
  return 0;
}

PairColors ColorsOfPair(ColorMode mode, int pair) {
  int c = CombinationOfPair(pair);
  int base = mode == ColorMode::k16 ? 16 : 8;
  return {static_cast<short>(AnsiFromDos(c % base)), static_cast<short>(AnsiFromDos(c / base))};
}

}  // namespace platform
