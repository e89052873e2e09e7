/*
 * Holds written text until a line ends and then passes it to the target stream cleaned, so that a
 * character split between two writes is joined before it is decoded. Destroying the stream passes
 * on an unfinished last line.
 */
#include "platform/utf8_lines.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

std::string PrintableUtf8(std::string_view text) {
  // Most lines are printable ASCII, which passes as it is.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n';
  });
  if (plain) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : Utf8ToCodePoints(text)) {
    // The second range is DEL and the C1 controls: the bytes C2 85 decode to U+0085 and become one
    // "?".
    const bool control = (cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp < 0xA0);
    AppendUtf8(control || cp == 0xFFFD || cp > 0x10FFFF ? U'?' : cp, &out);
  }
  return out;
}

// The base is constructed before buffer_, so at this point it may only keep the address.
Utf8Lines::Utf8Lines(std::ostream& to) : std::ostream(&buffer_), buffer_(to) {}

Utf8Lines::~Utf8Lines() { buffer_.Pass(); }

void Utf8Lines::Buffer::PassWholeLines() {
  const std::size_t end = line_.rfind('\n');
  if (end == std::string::npos) return;
  to_ << PrintableUtf8(std::string_view(line_).substr(0, end + 1));
  line_.erase(0, end + 1);
}

void Utf8Lines::Buffer::Pass() {
  if (!line_.empty()) to_ << PrintableUtf8(line_);
  line_.clear();
  to_.flush();
}

std::streamsize Utf8Lines::Buffer::xsputn(const char* s, std::streamsize n) {
  line_.append(s, static_cast<std::size_t>(n));
  if (std::string_view(s, static_cast<std::size_t>(n)).find('\n') != std::string_view::npos) PassWholeLines();
  return n;
}

Utf8Lines::Buffer::int_type Utf8Lines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  line_.push_back(traits_type::to_char_type(ch));
  if (ch == '\n') PassWholeLines();
  return ch;
}

// Flushes only the target: an unfinished line stays held, since its last character may still be
// incomplete.
int Utf8Lines::Buffer::sync() {
  to_.flush();
  return 0;
}

}  // namespace platform
