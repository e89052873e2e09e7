#pragma once
// The message shown while the window is smaller than the 80x25 screen,
// broken between words into lines of the window's width, so that it can
// be read whole in any window of 20 columns or more.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> TooSmallMessage(int cols, int rows);

}  // namespace platform
