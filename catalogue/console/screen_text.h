#pragma once
// Reading a screen back as text: rows of the visible page as CP437 bytes or
// UTF-8, the whole page as 25 lines for a test's snapshot, and the page a
// program leaves in the terminal when it ends.

#include <string>
#include <vector>

#include "catalogue/console/screen.h"

namespace console {

// The 80 bytes of a row (1-25) of the visible page.
std::string VisibleRowBytes(const Screen& screen, int row);
// The same row as UTF-8, trailing spaces removed.
std::string VisibleRowText(const Screen& screen, int row);
// The cell at row, col (1-based) of the visible page.
const Cell& VisibleCell(const Screen& screen, int row, int col);
// The visible page as 25 UTF-8 lines without trailing spaces, each ended
// by a newline; compare it with a 25-line literal.
std::string VisiblePageText(const Screen& screen);
// Any page (0-3) the same way.
std::string PageText(const Screen& screen, int page);

// A page as UTF-8 lines without trailing spaces and without the blank rows
// at its end: what the terminal keeps showing after the program ends.
std::string LeaveBehindText(const Screen& screen, int page);

}  // namespace console
