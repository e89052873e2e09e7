/*
 * Draws the fixed title frame and then holds it until a key or enough clock changes. The two
 * functions share no state; the caller draws first, then waits.
 */
#include "title/title_screen.h"

#include <string>

#include "catalogue/console/characters.h"

namespace title {
namespace {

constexpr int kFrameLeft = 5;
constexpr int kFrameRight = 76;
constexpr int kFrameTop = 3;
constexpr int kFrameBottom = 16;
constexpr int kSecondChanges = 12;

}  // namespace

void DrawTitleScreen(console::Screen& screen) {
  const std::string block(1, static_cast<char>(console::kFullBlock));
  // Both edge columns count: 76 - 5 + 1 = 72 blocks.
  const std::string bar(kFrameRight - kFrameLeft + 1, static_cast<char>(console::kFullBlock));
  screen.ClearPage();
  screen.MoveCursor(kFrameTop, kFrameLeft);
  screen.WriteLine(bar);
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
    screen.MoveCursor(row, kFrameLeft);
    screen.WriteText(block);
    if (row == 6) {
      screen.MoveCursor(row, 21);
      screen.WriteText("A R M O T H E K");
    }
    if (row == 7) {
      screen.MoveCursor(row, 27);
      screen.WriteText("PC / MS-DOS   Version 1.00");
    }
    screen.MoveCursor(row, kFrameRight);
    screen.WriteText(block);
  }
  screen.MoveCursor(kFrameBottom, kFrameLeft);
  screen.WriteLine(bar);
}

void TitleWait(console::Keyboard& keys, platform::Clock& clock) {
  // Starting at 1, the twelfth change raises the count to 13, the first value above
  // kSecondChanges.
  int count = 1;
  int seconds = clock.Seconds();
  for (;;) {
    if (!keys.PollKey().IsNone()) return;
    int now = clock.Seconds();
    // Any difference counts as one change, so the step from 59 to 0 needs no special case.
    if (now != seconds) {
      seconds = now;
      if (++count > kSecondChanges) return;
    }
  }
}

}  // namespace title
