/*
 * Breaks a text into lines by measuring its words with the canvas in the font size and weight they
 * will be drawn in. Words splits at spaces only, so runs of spaces collapse and leading or
 * trailing ones vanish. WrapText fills lines with these words and falls back on CharLength to
 * split one that fits no line; WidestWord tells a caller how wide a box must be to avoid that
 * split.
 */
#include "utility/valuation_pdf_text.h"

#include <algorithm>

namespace utility {
namespace {

// The length of the UTF-8 character starting at text[at].
std::size_t CharLength(std::string_view text, std::size_t at) {
  // Starting at 1 guarantees progress even on a stray continuation byte. "é" is C3 A9, so it gives
  // 2.
  std::size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word has no space after it; npos is then lowered to the text's end.
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> WrapText(platform::PdfCanvas& canvas, std::string_view utf8, double width, double size,
                                  bool bold) {
  std::vector<std::string> lines(1);
  const double space = canvas.TextWidth(" ", size, bold);
  double used = 0;
  for (std::string_view word : Words(utf8)) {
    const double w = canvas.TextWidth(word, size, bold);
    // With width 100, used 60 and a space of 3, a word of 37 still fits, one of 38 starts a new
    // line.
    if (!lines.back().empty() && used + space + w <= width) {
      lines.back() += ' ';
      lines.back() += word;
      used += space + w;
      continue;
    }
    if (!lines.back().empty()) {
      lines.emplace_back();
      used = 0;
    }
    if (w <= width) {
      lines.back() = std::string(word);
      used = w;
      continue;
    }
    // Too wide for any line: broken between its characters.
    for (std::size_t at = 0; at < word.size();) {
      const std::size_t n = CharLength(word, at);
      const std::string_view c = word.substr(at, n);
      const double cw = canvas.TextWidth(c, size, bold);
      // An empty line takes its character whatever the width, so no blank lines arise. The next
      // word may join the remainder, as used carries on.
      if (!lines.back().empty() && used + cw > width) {
        lines.emplace_back();
        used = 0;
      }
      lines.back() += c;
      used += cw;
      at += n;
    }
  }
  return lines;
}

double WidestWord(platform::PdfCanvas& canvas, std::string_view utf8, double size, bool bold) {
  double widest = 0;
  for (std::string_view word : Words(utf8)) widest = std::max(widest, canvas.TextWidth(word, size, bold));
  return widest;
}

}  // namespace utility
