#pragma once
// Writing the search screens' messages at fixed places of the active page.

#include <string>
#include <string_view>

#include "catalogue/console/screen.h"

namespace catalogue {

inline void WriteAt(console::Screen& s, int row, int col, std::string_view text) {
  s.MoveCursor(row, col);
  s.WriteText(text);
}

inline void BlankAt(console::Screen& s, int row, int col, int width) {
  WriteAt(s, row, col, std::string(static_cast<std::size_t>(width), ' '));
}

}  // namespace catalogue
