#pragma once
// Typed characters (Unicode, as the terminal decodes them) to CP437 bytes.
// A character without a faithful CP437 form is dropped, never replaced by
// "?", which would silently corrupt the catalogue's texts.

#include <cstdint>

namespace platform {

struct TypedChar {
  enum Kind : std::uint8_t {
    kAccept,      // code is the byte to deliver
    kLineOnly,    // § or ¶: byte 21 or 20, for line input only
    kFunctionCode,// a glyph whose byte (169-177) is what F1-F9 deliver
    kDrop,        // no CP437 form: drop with a bell
    kIgnore,      // a combining mark: drop silently
  };
  Kind kind;
  std::uint8_t code;
};

// Maps in this order: printable ASCII as is; the glyphs of bytes 128-255;
// look-alike characters (β to ß, ‘ ’ to ', – — to -, ...); letters with
// accents CP437 lacks to their ASCII base letter; otherwise dropped. Glyphs
// of bytes 0-31 and 127 are dropped, except § and ¶.
TypedChar MapTypedChar(char32_t cp);

}  // namespace platform
