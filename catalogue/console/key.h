#pragma once
// A key as the screens see it: nothing, one character, or an extended key
// reported by its scan code. Function keys F1-F9 arrive as the characters
// 169-177; F10 arrives as Esc followed by Enter.

#include <cstdint>

namespace console {

struct Key {
  enum Kind : std::uint8_t { kNone, kChar, kExtended };
  Kind kind = kNone;
  std::uint8_t code = 0;  // the character byte, or the scan code

  constexpr bool IsNone() const { return kind == kNone; }
  constexpr bool IsChar() const { return kind == kChar; }
  constexpr bool IsExtended() const { return kind == kExtended; }
  friend constexpr bool operator==(Key, Key) = default;
};

constexpr Key CharKey(std::uint8_t c) { return Key{Key::kChar, c}; }
constexpr Key ExtendedKey(std::uint8_t scan) { return Key{Key::kExtended, scan}; }

inline constexpr Key KeyNone{};
inline constexpr Key KeyF1 = CharKey(169);
inline constexpr Key KeyF2 = CharKey(170);
inline constexpr Key KeyF3 = CharKey(171);
inline constexpr Key KeyF4 = CharKey(172);
inline constexpr Key KeyF5 = CharKey(173);
inline constexpr Key KeyF6 = CharKey(174);
inline constexpr Key KeyF7 = CharKey(175);
inline constexpr Key KeyF8 = CharKey(176);
inline constexpr Key KeyF9 = CharKey(177);
inline constexpr Key KeyEsc = CharKey(27);
inline constexpr Key KeyEnter = CharKey(13);
inline constexpr Key KeyTab = CharKey(9);
inline constexpr Key KeyBackspace = CharKey(8);
inline constexpr Key KeyUp = ExtendedKey(72);
inline constexpr Key KeyDown = ExtendedKey(80);
inline constexpr Key KeyLeft = ExtendedKey(75);
inline constexpr Key KeyRight = ExtendedKey(77);
inline constexpr Key KeyPgUp = ExtendedKey(73);
inline constexpr Key KeyPgDn = ExtendedKey(81);
inline constexpr Key KeyIns = ExtendedKey(82);
inline constexpr Key KeyDel = ExtendedKey(83);

}  // namespace console
