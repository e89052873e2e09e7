#include "platform/curses_keys.h"

#include <ncurses.h>

#include "platform/typed_chars.h"

namespace platform {
namespace {

constexpr std::uint32_t kEsc = 27;

struct KeycodeRow {
  int keycode;
  KeyEvent event;
};

// KEY_ codes the program uses. Everything else (Home, End, Shift-Tab, F11,
// F12, codes above KEY_MAX for modified keys) is dropped.
const KeycodeRow kKeycodes[] = {
    {KEY_F(1), {KeyEvent::kFunction, 1}},  {KEY_F(2), {KeyEvent::kFunction, 2}},
    {KEY_F(3), {KeyEvent::kFunction, 3}},  {KEY_F(4), {KeyEvent::kFunction, 4}},
    {KEY_F(5), {KeyEvent::kFunction, 5}},  {KEY_F(6), {KeyEvent::kFunction, 6}},
    {KEY_F(7), {KeyEvent::kFunction, 7}},  {KEY_F(8), {KeyEvent::kFunction, 8}},
    {KEY_F(9), {KeyEvent::kFunction, 9}},  {KEY_F(10), {KeyEvent::kFunction, 10}},
    {KEY_UP, {KeyEvent::kExtended, 72}},   {KEY_DOWN, {KeyEvent::kExtended, 80}},
    {KEY_LEFT, {KeyEvent::kExtended, 75}}, {KEY_RIGHT, {KeyEvent::kExtended, 77}},
    {KEY_PPAGE, {KeyEvent::kExtended, 73}}, {KEY_NPAGE, {KeyEvent::kExtended, 81}},
    {KEY_IC, {KeyEvent::kExtended, 82}},   {KEY_DC, {KeyEvent::kExtended, 83}},
    {KEY_ENTER, {KeyEvent::kChar, 13}},    // keypad Enter
    {KEY_BACKSPACE, {KeyEvent::kChar, 8}},
};

DecodedKey Deliver(KeyEvent::Kind kind, std::uint8_t code) { return {{kind, code}, false}; }
DecodedKey Dropped() { return {}; }

DecodedKey DecodeKeycode(std::uint32_t keycode) {
  for (const KeycodeRow& row : kKeycodes) {
    if (static_cast<std::uint32_t>(row.keycode) == keycode) return {row.event, false};
  }
  return Dropped();
}

// After an Esc: what came with it decides whether it is a lone Esc, a
// function-key fallback, an unknown sequence or an Alt key.
DecodedKey DecodeAfterEsc(RawKeySource& more) {
  std::optional<RawKey> next = more.NextNow();
  if (!next) return Deliver(KeyEvent::kChar, 27);
  if (next->is_keycode || next->value == kEsc) {
    more.Unget(*next);
    return Deliver(KeyEvent::kChar, 27);
  }
  std::uint32_t c = next->value;
  if (c >= '1' && c <= '9') return Deliver(KeyEvent::kFunction, static_cast<std::uint8_t>(c - '0'));
  if (c == '0') return Deliver(KeyEvent::kFunction, 10);
  if (c == 13 || c == 10) return Deliver(KeyEvent::kFunction, 10);
  if (c == '[' || c == 'O') {
    // Skip parameters and intermediates up to the final byte.
    while (std::optional<RawKey> b = more.NextNow()) {
      if (b->is_keycode) {
        more.Unget(*b);
        break;
      }
      if (b->value >= 0x40 && b->value <= 0x7E) break;
    }
    return Dropped();
  }
  return Dropped();  // Alt plus a key
}

}  // namespace

DecodedKey DecodeTypedChar(char32_t cp, const KeyOptions& options) {
  TypedChar t = MapTypedChar(cp);
  switch (t.kind) {
    case TypedChar::kAccept:
      return Deliver(KeyEvent::kChar, t.code);
    case TypedChar::kLineOnly:
      return Deliver(KeyEvent::kLineChar, t.code);
    case TypedChar::kFunctionCode:
      if (options.allow_function_codes) return Deliver(KeyEvent::kChar, t.code);
      return {{}, true};
    case TypedChar::kDrop:
      return {{}, true};
    case TypedChar::kIgnore:
      break;
  }
  return Dropped();
}

DecodedKey DecodeKey(RawKey first, RawKeySource& more, const KeyOptions& options) {
  if (first.is_keycode) return DecodeKeycode(first.value);
  std::uint32_t c = first.value;
  if (c == kEsc) return DecodeAfterEsc(more);
  if (c == 13 || c == 10) return Deliver(KeyEvent::kChar, 13);  // Ctrl-J counts as Enter
  if (c == 127 || c == 8) return Deliver(KeyEvent::kChar, 8);
  if (c < 32) return Deliver(KeyEvent::kChar, static_cast<std::uint8_t>(c));  // Tab, Ctrl+letter
  return DecodeTypedChar(static_cast<char32_t>(c), options);
}

}  // namespace platform
