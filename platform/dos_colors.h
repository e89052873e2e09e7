#pragma once
// DOS colour numbers to terminal colours. Cells keep the raw DOS numbers;
// they are normalised only when drawn: foreground 16-31 is the blinking
// 0-15, backgrounds wrap to 0-15 and 8-15 show as bright backgrounds.
// Colour pairs are set up once at start, one per combination, and pair 0
// (the terminal's default pair, which ncurses paints as 7 on 0) serves the
// combination 7 on 0.

#include <cstdint>

namespace platform {

enum class ColorMode : std::uint8_t {
  k16,    // at least 16 colours: ANSI 0-15 both ways, pairs 1-255
  k8,     // 8 colours: bright foreground as bold, background & 7, pairs 1-63
  kMono,  // no colours: reverse, bold and blank stand in
};

// DOS colour index (bit 0 blue, 1 green, 2 red, 3 bright) to the ANSI
// index (bit 0 red, 1 green, 2 blue, 3 bright).
constexpr int AnsiFromDos(int dos) {
  return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2) | (dos & 8);
}

// How one cell's colours are drawn.
struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // foreground equals background: draw a space
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook LookFor(ColorMode mode, std::uint8_t fg, std::uint8_t bg, bool steady_blink = false);

// The number of pairs a mode uses beyond pair 0, and the ANSI colours of
// pair p (1..PairCount) for init_pair.
int PairCount(ColorMode mode);
struct PairColors {
  short fg;
  short bg;
};
PairColors ColorsOfPair(ColorMode mode, int pair);

}  // namespace platform
