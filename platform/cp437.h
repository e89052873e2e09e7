#pragma once
// Code page 437, the character set of every text the catalogue stores and
// shows, and its mapping to Unicode.

#include <string>
#include <string_view>

namespace platform {

// The glyph each byte is drawn as.
extern const char32_t kCp437[256];

// The byte 32-126 or 128-255 whose glyph is cp, or -1 when there is none.
// Control glyphs (bytes 0-31 and 127) are never given back: a typed glyph
// must not become a control byte.
int Cp437FromUnicode(char32_t cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t cp, std::string* out);

// The UTF-8 text of CP437 bytes, each byte drawn as its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

// The same for a line of a command's output: control bytes (0-31 and
// 127), which would move the cursor or ring, become "?".
std::string Cp437ToPrintableUtf8(std::string_view bytes);

// The code points of UTF-8 text; a malformed byte gives U+FFFD.
std::u32string Utf8ToCodePoints(std::string_view utf8);
// The same appended to `out`, for a caller that reuses its memory.
void AppendCodePoints(std::string_view utf8, std::u32string* out);

// CP437 bytes of UTF-8 text for the screen: a character without a glyph
// of the table (a control character too) shows as "?".
std::string Cp437ForScreen(std::string_view utf8);

// CP437 bytes of UTF-8 text whose every character is a glyph of the table
// (bytes 1-255; a space gives 32). For writing screen texts in tests and
// sources as readable literals ("▓▓ TITLE ▓▓"). Throws std::invalid_argument
// for a character the table lacks.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace platform
