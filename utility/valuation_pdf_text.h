#pragma once
// Texts laid out in the PDF report's boxes: wrapped onto as many lines as
// they need, never cut.

#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf_canvas.h"

namespace utility {

// The text in lines no wider than `width`: broken at spaces, a word wider
// than the width broken between its characters. An empty text is one
// empty line.
std::vector<std::string> WrapText(platform::PdfCanvas& canvas, std::string_view utf8, double width, double size,
                                  bool bold = false);

// The widest word of the text (what a box must give it at least).
double WidestWord(platform::PdfCanvas& canvas, std::string_view utf8, double size, bool bold = false);

}  // namespace utility
