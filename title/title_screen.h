#pragma once
// The title program's screen and its wait: a frame of full blocks with the
// product and version lines, in light grey on black, shown for twelve
// changes of the clock's seconds or until any key.
//
//   row 3       72 x █ from column 5
//   rows 4-15   █ at columns 5 and 76
//   row 6       "A R M O T H E K" from column 21
//   row 7       "PC / MS-DOS   Version 1.00" from column 27
//   row 16      72 x █ from column 5

#include "catalogue/console/keyboard.h"
#include "catalogue/console/screen.h"
#include "platform/clock.h"

namespace title {

void DrawTitleScreen(console::Screen& screen);

// Polls the keyboard and reads the clock's seconds in turn; ends on the
// first key (which it consumes) or when the seconds have changed twelve
// times. A clock that stands still keeps the wait going until a key.
void TitleWait(console::Keyboard& keys, platform::Clock& clock);

}  // namespace title
