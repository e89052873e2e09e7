/*
 * Chooses for each of the 256 CP437 bytes what the terminal is to draw in the current locale.
 * LocaleGlyphs takes the byte's Unicode character from kCp437 and tries, in this order, the
 * character itself, a line-drawing letter and an ASCII look-alike, with "?" as the last resort.
 * The answer depends on the LC_CTYPE in force during the call, so setlocale has to come first, and
 * a table made earlier does not follow a later change.
 */
#include "platform/locale_glyphs.h"

#include <wchar.h>

#include <climits>
#include <cwchar>

#include "platform/cp437.h"

namespace platform {
namespace {

// One row of a table: the character that may be missing and the single char drawn in its place.
struct Stand {
  char32_t cp;
  char with;
};

// Glyphs the terminal's line-drawing set has a shape for: the double and
// mixed lines take the single line of the same shape, the shades the
// checker board, the blocks the solid block, the triangles the arrows.
constexpr Stand kLineDrawing[] = {
    {0x2500, 'q'}, {0x2550, 'q'}, {0x2502, 'x'}, {0x2551, 'x'},
    {0x250C, 'l'}, {0x2552, 'l'}, {0x2553, 'l'}, {0x2554, 'l'},
    {0x2510, 'k'}, {0x2555, 'k'}, {0x2556, 'k'}, {0x2557, 'k'},
    {0x2514, 'm'}, {0x2558, 'm'}, {0x2559, 'm'}, {0x255A, 'm'},
    {0x2518, 'j'}, {0x255B, 'j'}, {0x255C, 'j'}, {0x255D, 'j'},
    {0x251C, 't'}, {0x255E, 't'}, {0x255F, 't'}, {0x2560, 't'},
    {0x2524, 'u'}, {0x2561, 'u'}, {0x2562, 'u'}, {0x2563, 'u'},
    {0x252C, 'w'}, {0x2564, 'w'}, {0x2565, 'w'}, {0x2566, 'w'},
    {0x2534, 'v'}, {0x2567, 'v'}, {0x2568, 'v'}, {0x2569, 'v'},
    {0x253C, 'n'}, {0x256A, 'n'}, {0x256B, 'n'}, {0x256C, 'n'},
    {0x2591, 'a'}, {0x2592, 'a'}, {0x2593, 'a'},
    {0x2588, '0'}, {0x2584, '0'}, {0x258C, '0'}, {0x2590, '0'}, {0x2580, '0'}, {0x25A0, '0'},
    {0x25C4, ','}, {0x2190, ','}, {0x25BA, '+'}, {0x2192, '+'},
    {0x25B2, '-'}, {0x2191, '-'}, {0x25BC, '.'}, {0x2193, '.'},
    {0x2022, '~'}, {0x2264, 'y'}, {0x2265, 'z'},
};

// ASCII look-alikes of the other glyphs: letters without their accents,
// Greek letters as the Latin ones they sound or look like, symbols as the
// nearest sign.
constexpr Stand kLookAlikes[] = {
    {0x263A, 'o'}, {0x263B, 'o'}, {0x2665, '*'}, {0x2666, '*'}, {0x2663, '*'}, {0x2660, '*'},
    {0x25D8, '#'}, {0x25CB, 'o'}, {0x25D9, '#'}, {0x2642, '*'}, {0x2640, '*'}, {0x266A, '*'},
    {0x266B, '*'}, {0x263C, '*'}, {0x2195, '|'}, {0x203C, '!'}, {0x00B6, 'P'}, {0x00A7, 'S'},
    {0x25AC, '-'}, {0x21A8, '|'}, {0x221F, 'L'}, {0x2194, '-'}, {0x2302, '^'},
    {0x00C7, 'C'}, {0x00FC, 'u'}, {0x00E9, 'e'}, {0x00E2, 'a'}, {0x00E4, 'a'}, {0x00E0, 'a'},
    {0x00E5, 'a'}, {0x00E7, 'c'}, {0x00EA, 'e'}, {0x00EB, 'e'}, {0x00E8, 'e'}, {0x00EF, 'i'},
    {0x00EE, 'i'}, {0x00EC, 'i'}, {0x00C4, 'A'}, {0x00C5, 'A'}, {0x00C9, 'E'}, {0x00E6, 'a'},
    {0x00C6, 'A'}, {0x00F4, 'o'}, {0x00F6, 'o'}, {0x00F2, 'o'}, {0x00FB, 'u'}, {0x00F9, 'u'},
    {0x00FF, 'y'}, {0x00D6, 'O'}, {0x00DC, 'U'}, {0x00A2, 'c'}, {0x00A3, 'L'}, {0x00A5, 'Y'},
    {0x20A7, 'P'}, {0x0192, 'f'}, {0x00E1, 'a'}, {0x00ED, 'i'}, {0x00F3, 'o'}, {0x00FA, 'u'},
    {0x00F1, 'n'}, {0x00D1, 'N'}, {0x00AA, 'a'}, {0x00BA, 'o'}, {0x00BF, '?'}, {0x2310, '-'},
    {0x00AC, '-'}, {0x00A1, '!'}, {0x00AB, '<'}, {0x00BB, '>'},
    {0x03B1, 'a'}, {0x00DF, 's'}, {0x0393, 'G'}, {0x03C0, 'p'}, {0x03A3, 'S'}, {0x03C3, 's'},
    {0x00B5, 'u'}, {0x03C4, 't'}, {0x03A6, 'F'}, {0x0398, 'O'}, {0x03A9, 'O'}, {0x03B4, 'd'},
    {0x221E, '8'}, {0x03C6, 'f'}, {0x03B5, 'e'}, {0x2229, 'n'}, {0x2261, '='}, {0x00B1, '+'},
    {0x2320, '('}, {0x2321, ')'}, {0x00F7, '/'}, {0x2248, '~'}, {0x00B0, 'o'}, {0x2219, '.'},
    {0x00B7, '.'}, {0x221A, 'v'}, {0x207F, 'n'}, {0x00B2, '2'}, {0x00A0, ' '},
};

char Find(const Stand* table, std::size_t n, char32_t cp) {
  for (std::size_t i = 0; i < n; ++i) {
    if (table[i].cp == cp) return table[i].with;
  }
  return 0;
}

}  // namespace

bool LocaleHas(char32_t cp) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wc = static_cast<wchar_t>(cp);
  // Both tests are needed. wcrtomb fails for a character outside the locale's set, and wcwidth
  // drops those that do not take exactly one column, which would push the rest of a screen row out
  // of place.
  return std::wcrtomb(bytes, wc, &state) != static_cast<std::size_t>(-1) && ::wcwidth(wc) == 1;
}

std::array<LocaleGlyph, 256> LocaleGlyphs() {
  std::array<LocaleGlyph, 256> glyphs{};
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = kCp437[b];
    LocaleGlyph& g = glyphs[static_cast<std::size_t>(b)];
    // The character itself has to be tried first, or a UTF-8 locale would lose its double lines to
    // single ones.
    if (LocaleHas(cp)) {
      g.cp = cp;
    } else if (char acs = Find(kLineDrawing, std::size(kLineDrawing), cp); acs != 0) {
      // Here cp keeps its default, a space. Byte 0xC9, the double corner U+2554, thus becomes a
      // space with acs 'l' where the locale lacks it.
      g.acs = acs;
    } else if (char ascii = Find(kLookAlikes, std::size(kLookAlikes), cp); ascii != 0) {
      g.cp = static_cast<char32_t>(ascii);
    } else {
      // Reached, for example, by byte 0xAB, the one-half sign, in plain ASCII, since neither table
      // has a row for it.
      g.cp = U'?';
    }
  }
  return glyphs;
}

}  // namespace platform
