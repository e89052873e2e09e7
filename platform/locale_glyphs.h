#pragma once
// How each CP437 glyph is drawn in the character set of the user's locale
// (LC_CTYPE). A UTF-8 locale draws every glyph as itself. A single-byte
// locale (Latin-1, KOI8-R ...) or plain ASCII draws the glyphs it has as
// themselves; the line, shade and block glyphs it lacks become the
// terminal's line-drawing characters (which ncurses itself shows as ASCII
// where the terminal has none), and the rest ASCII look-alikes, "?" at
// worst. Only the drawing changes: the cells keep their CP437 bytes.

#include <array>

namespace platform {

struct LocaleGlyph {
  char32_t cp = U' ';  // the character to draw, when acs is 0
  char acs = 0;        // else the terminal's line-drawing character of this
                       // letter (the VT100 letters: 'q' a horizontal line ...)
  friend bool operator==(const LocaleGlyph&, const LocaleGlyph&) = default;
};

// The glyphs of bytes 0-255 for the locale in force. Byte 0 is a space.
std::array<LocaleGlyph, 256> LocaleGlyphs();

// Whether the locale in force can write the character as one of its own.
bool LocaleHas(char32_t cp);

}  // namespace platform
