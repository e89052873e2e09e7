/*
 * Looks up a charset by name or environment variable and converts text between CP437 and UTF-8 one
 * character at a time. Values below 32 bypass the glyph table in both directions, so that line
 * ends and form feeds survive.
 */
#include "platform/text_charset.h"

#include <cstdlib>

#include "platform/cp437.h"

namespace platform {

std::optional<TextCharset> CharsetNamed(std::string_view name) {
  std::string lower(name);
  // Folds only A-Z, so the result does not depend on the process's locale.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "utf-8" || lower == "utf8") return TextCharset::kUtf8;
  if (lower == "cp437") return TextCharset::kCodePage437;
  return std::nullopt;
}

std::optional<TextCharset> CharsetOfEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? CharsetNamed(value) : std::nullopt;
}

std::string Reencode(std::string_view text, TextCharset from, TextCharset to) {
  if (from == to) return std::string(text);
  std::string out;
  out.reserve(text.size());
  if (from == TextCharset::kCodePage437) {
    for (char c : text) {
      // Where char is signed, a byte from 128 up would otherwise be a negative index.
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20) {
        out.push_back(c);
      } else {
        AppendUtf8(kCp437[b], &out);
      }
    }
    return out;
  }
  for (char32_t cp : Utf8ToCodePoints(text)) {
    const int b = cp < 0x20 ? static_cast<int>(cp) : Cp437FromUnicode(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

}  // namespace platform
