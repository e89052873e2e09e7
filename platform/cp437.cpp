/*
 * Converts text between code page 437 bytes, Unicode code points and UTF-8, with kCp437 as the one
 * source for both directions. Going out, each byte is looked up in the table and encoded by
 * AppendUtf8. Coming in, AppendCodePoints decodes the UTF-8 and each code point is then sought in
 * the table, either through the sorted reverse table, which leaves out the glyphs of bytes 0-31
 * and 127, or by a scan that includes all but byte 0. The callers differ in what a character
 * without a byte does: -1, a question mark or an exception.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <stdexcept>
#include <array>
#include <utility>

namespace platform {

// Code page 437 as drawn on screen, 16 bytes a row like the code page chart.
// Bytes 0-31 and 127 are the graphic glyphs of the PC screen, never control
// characters; 0 is drawn blank and 255 as a no-break space.
const char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x00
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x10
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x20
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x30
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x40
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x50
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x60
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x70
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x80
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x90
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF0
};

namespace {

// Reverse lookup of the printable part (32-126, 128-255) of the table.
struct Reverse {
  // 95 bytes from 32 to 126 plus 128 from 128 to 255 make 223. The size must match what the
  // constructor's loop keeps: more would overrun the array, fewer would leave zero entries that
  // sort to the front.
  std::array<std::pair<char32_t, unsigned char>, 223> entries{};
  Reverse() {
    std::size_t n = 0;
    for (int b = 32; b < 256; ++b) {
      if (b == 127) continue;
      entries[n++] = {kCp437[b], static_cast<unsigned char>(b)};
    }
    // Pairs sort by code point first, which is the order the binary search in Cp437FromUnicode
    // relies on.
    std::sort(entries.begin(), entries.end());
  }
};

// Built and sorted on the first call, then shared by later lookups.
const Reverse& ReverseTable() {
  static const Reverse r;
  return r;
}

}  // namespace

int Cp437FromUnicode(char32_t cp) {
  const auto& e = ReverseTable().entries;
  // Byte 0 is the lowest second member, so the search lands on the first entry for cp if there is
  // one. U+00E9 gives 0x82; U+263A, the glyph of byte 1, is not in the reverse table and gives -1.
  auto it = std::lower_bound(e.begin(), e.end(), std::make_pair(cp, static_cast<unsigned char>(0)));
  if (it != e.end() && it->first == cp) return it->second;
  return -1;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // Three-byte form, 4 + 6 + 6 bits: U+2592 becomes E2 96 92.
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // The cast matters where char is signed: byte 0xE9 would otherwise be a negative index.
  for (char c : bytes) AppendUtf8(kCp437[static_cast<unsigned char>(c)], &out);
  return out;
}

std::string Cp437ToPrintableUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Here the glyphs of bytes 0-31 and 127 give way to a question mark, unlike in Cp437ToUtf8;
    // 0xFF still comes out as a no-break space.
    AppendUtf8(b < 0x20 || b == 0x7F ? U'?' : kCp437[b], &out);
  }
  return out;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  AppendCodePoints(utf8, &out);
  return out;
}

// Appends to what the string already holds. Malformed input never stops the decoding: each byte
// that cannot start a complete sequence adds one U+FFFD.
void AppendCodePoints(std::string_view utf8, std::u32string* to) {
  std::u32string& out = *to;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
    // continuation byte or a lead of 0xF8 and above.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The length test comes before the loop below reads ahead. A text ending in E2 96 yields two
    // U+FFFD, one for each byte.
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length marker, leaving 5, 4 or 3 payload bits for 1, 2 or 3 following
    // bytes.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over the lead byte alone, so that a good character behind it survives: C3 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  for (char32_t cp : Utf8ToCodePoints(utf8)) {
    int b = -1;
    // Starts at 1 because byte 0 is also drawn as U+0020; a space must become 32, not 0. Unlike
    // Cp437FromUnicode, this finds the low glyphs too, so U+263A gives byte 1.
    for (int i = 1; i < 256 && b < 0; ++i) {
      if (kCp437[i] == cp) b = i;
    }
    // Malformed UTF-8 ends here as well, since U+FFFD is not in the table; so does a line feed, as
    // the table holds glyphs and no control characters.
    if (b < 0) throw std::invalid_argument("no CP437 glyph for a character");
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// Yields exactly one byte for each decoded code point and does not throw for an unknown one, so
// columns can be counted from the result's length.
std::string Cp437ForScreen(std::string_view utf8) {
  std::string shown;
  for (const char32_t cp : Utf8ToCodePoints(utf8)) {
    const int byte = Cp437FromUnicode(cp);
    shown.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return shown;
}

}  // namespace platform
