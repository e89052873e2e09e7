#pragma once
// Writing field characters onto the form. The console takes byte 7 as the
// bell and 10 and 13 as line ends; inside a form row those would ring or
// break the row that the field editor reads back, so they are shown as a
// space. The byte itself stays in the FormGrid.

#include <cstdint>
#include <string_view>

#include "catalogue/console/screen.h"

namespace catalogue {

// Writes one field character at the cursor in the current style.
void WriteGlyph(console::Screen& screen, std::uint8_t ch);
// Writes text (labels, field characters) at the cursor in the current style.
void WriteGlyphs(console::Screen& screen, std::string_view text);

}  // namespace catalogue
