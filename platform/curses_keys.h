#pragma once
// Decoding what ncurses reads (wide characters and KEY_ codes) into key
// events, by table. What terminals cannot deliver, and what we do instead:
//   - Many terminals take F1, F10 or F11 for themselves, or send function
//     keys the terminfo entry does not know. Esc or Alt plus a digit acts
//     as F1-F9 (1-9) and F10 (0); Esc then Enter gives exactly what F10
//     gives.
//   - Home, End, Shift-Tab, F11, F12 and modified keys have no use in the
//     program and are dropped.
//   - An Esc followed at once by "[" or "O" starts a sequence ncurses did
//     not recognise: it is read to its final byte and dropped, so a stray
//     Esc cannot cancel anything. Esc followed by another printable
//     character is Alt plus that key: both are dropped.

#include <cstdint>
#include <optional>

#include "platform/terminal_backend.h"

namespace platform {

// One result of wget_wch: a KEY_ code, or a character.
struct RawKey {
  bool is_keycode = false;
  std::uint32_t value = 0;
};

// Where the decoder reads the bytes that follow an Esc.
class RawKeySource {
 public:
  virtual ~RawKeySource() = default;
  // The next input that is already there, without waiting.
  virtual std::optional<RawKey> NextNow() = 0;
  // Puts an input back to be read first next time.
  virtual void Unget(RawKey key) = 0;
};

struct DecodedKey {
  KeyEvent event;     // kNone when the input was dropped
  bool bell = false;  // dropped with a bell: a typed character with no CP437 form
};

struct KeyOptions {
  // Let typed ⌐ ¬ ½ ¼ ¡ « » ░ ▒ through although they equal what F1-F9 give.
  bool allow_function_codes = false;
};

// Teaches ncurses the sequences other terminals send when TERM names the
// wrong one, and Esc plus a digit as F1-F10. Call once after initscr.
void DefineFallbackKeys();

DecodedKey DecodeKey(RawKey first, RawKeySource& more, const KeyOptions& options = {});

// A typed character (not a KEY_ code and not a control character) alone.
DecodedKey DecodeTypedChar(char32_t cp, const KeyOptions& options = {});

}  // namespace platform
