#include "platform/curses_keys.h"

#include "platform/typed_chars.h"

#define NCURSES_NOMACROS
#include <ncurses.h>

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

// Key codes of our own for the application-keypad keys (ESC O j ... ESC O y),
// which ncurses has no code for: they stand for the characters below.
constexpr int kKeypadBase = KEY_MAX + 1;
constexpr char kKeypadChars[] = "*+,-./0123456789";

struct Sequence {
  const char* bytes;
  int keycode;
};

// What rxvt, PuTTY, the Linux console and xterm-like terminals send, and
// Esc plus a digit as the function-key fallback.
const Sequence kSequences[] = {
    {"\033OP", KEY_F(1)},     {"\033OQ", KEY_F(2)},     {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},     {"\033[11~", KEY_F(1)},   {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},   {"\033[14~", KEY_F(4)},   {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},    {"\033[[C", KEY_F(3)},    {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},    {"\033[15~", KEY_F(5)},   {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},   {"\033[19~", KEY_F(8)},   {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)},  {"\033[A", KEY_UP},       {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},     {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
    {"\033[1~", KEY_HOME},    {"\033[4~", KEY_END},     {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},     {"\033[H", KEY_HOME},     {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},     {"\033OF", KEY_END},      {"\033[2~", KEY_IC},
    {"\033[3~", KEY_DC},      {"\033[5~", KEY_PPAGE},   {"\033[6~", KEY_NPAGE},
    {"\033OM", KEY_ENTER},    {"\0331", KEY_F(1)},      {"\0332", KEY_F(2)},
    {"\0333", KEY_F(3)},      {"\0334", KEY_F(4)},      {"\0335", KEY_F(5)},
    {"\0336", KEY_F(6)},      {"\0337", KEY_F(7)},      {"\0338", KEY_F(8)},
    {"\0339", KEY_F(9)},      {"\0330", KEY_F(10)},
};

DecodedKey Deliver(KeyEvent::Kind kind, std::uint8_t code) { return {{kind, code}, false}; }
DecodedKey Dropped() { return {}; }

DecodedKey DecodeKeycode(std::uint32_t keycode) {
  std::uint32_t keypad = keycode - static_cast<std::uint32_t>(kKeypadBase);
  if (keycode >= static_cast<std::uint32_t>(kKeypadBase) && keypad < sizeof kKeypadChars - 1) {
    return Deliver(KeyEvent::kChar, static_cast<std::uint8_t>(kKeypadChars[keypad]));
  }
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

void DefineFallbackKeys() {
  for (const Sequence& s : kSequences) define_key(s.bytes, s.keycode);
  for (int i = 0; kKeypadChars[i] != '\0'; ++i) {
    char bytes[] = {'\033', 'O', static_cast<char>('j' + i), '\0'};
    define_key(bytes, kKeypadBase + i);
  }
}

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
