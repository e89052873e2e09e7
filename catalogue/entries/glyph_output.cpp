/*
 * Both writers replace bytes one for one before the screen sees them, so a text keeps its length
 * and its columns.
 */
#include "catalogue/entries/glyph_output.h"

#include <string>

namespace catalogue {
namespace {

std::uint8_t Showable(std::uint8_t ch) { return ch == 7 || ch == 10 || ch == 13 ? ' ' : ch; }

}  // namespace

void WriteGlyph(console::Screen& screen, std::uint8_t ch) {
  char c = static_cast<char>(Showable(ch));
  screen.WriteText(std::string_view(&c, 1));
}

void WriteGlyphs(console::Screen& screen, std::string_view text) {
  // The copy leaves the caller's characters unchanged.
  std::string shown(text);
  for (char& c : shown) c = static_cast<char>(Showable(static_cast<std::uint8_t>(c)));
  screen.WriteText(shown);
}

}  // namespace catalogue
