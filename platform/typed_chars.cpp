#include "platform/typed_chars.h"

#include <algorithm>
#include <iterator>

#include "platform/cp437.h"

namespace platform {
namespace {

struct Alias {
  char32_t cp;
  std::uint8_t code;
};

// Characters that look like a CP437 glyph or stand for it in common fonts
// and keyboard layouts, sorted by code point.
constexpr Alias kAliases[] = {
    {0x00D0, 'D'}, {0x00D8, 'O'}, {0x00F0, 'd'}, {0x00F8, 'o'},  // Ð Ø ð ø
    {0x0141, 'L'}, {0x0142, 'l'},                                // Ł ł
    {0x03B2, 225},                                               // β as ß
    {0x03BC, 230},                                               // μ as µ
    {0x03D5, 237},                                               // ϕ as φ
    {0x2007, 255}, {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'},  // figure space, hyphens
    {0x2013, '-'}, {0x2014, '-'}, {0x2015, '-'},                 // dashes
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''},              // ‘ ’ ‚
    {0x201C, '"'}, {0x201D, '"'}, {0x201E, '"'},                 // “ ” „
    {0x2022, 249},                                               // • as ∙
    {0x202F, 255},                                               // narrow no-break space
    {0x2032, '\''}, {0x2033, '"'},                               // ′ ″
    {0x2126, 234},                                               // Ω ohm sign
    {0x2205, 237},                                               // ∅ as φ
    {0x2208, 238},                                               // ∈ as ε
    {0x2211, 228},                                               // ∑ as Σ
    {0x2212, '-'},                                               // minus sign
    {0x22C5, 250},                                               // ⋅ as ·
    {0x25AA, 254},                                               // ▪ as ■
    {0x2713, 251},                                               // ✓ as √
};

struct BaseLetter {
  char32_t cp;
  char base;
};

constexpr BaseLetter kBaseLetters[] = {
#include "platform/typed_letters.inc"
};

template <typename T, std::size_t N>
const T* Find(const T (&table)[N], char32_t cp) {
  auto it = std::lower_bound(std::begin(table), std::end(table), cp,
                             [](const T& e, char32_t c) { return e.cp < c; });
  return it != std::end(table) && it->cp == cp ? it : nullptr;
}

}  // namespace

TypedChar MapTypedChar(char32_t cp) {
  if (cp >= 0x20 && cp <= 0x7E) return {TypedChar::kAccept, static_cast<std::uint8_t>(cp)};
  if (cp >= 0x0300 && cp <= 0x036F) return {TypedChar::kIgnore, 0};
  if (cp == 0x00A7) return {TypedChar::kLineOnly, 21};  // §
  if (cp == 0x00B6) return {TypedChar::kLineOnly, 20};  // ¶
  int b = Cp437FromUnicode(cp);
  if (b >= 169 && b <= 177) return {TypedChar::kFunctionCode, static_cast<std::uint8_t>(b)};
  if (b >= 0) return {TypedChar::kAccept, static_cast<std::uint8_t>(b)};
  if (const Alias* a = Find(kAliases, cp)) return {TypedChar::kAccept, a->code};
  if (const BaseLetter* l = Find(kBaseLetters, cp)) {
    return {TypedChar::kAccept, static_cast<std::uint8_t>(l->base)};
  }
  return {TypedChar::kDrop, 0};
}

}  // namespace platform
