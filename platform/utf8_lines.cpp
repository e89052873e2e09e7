#include "platform/utf8_lines.h"

#include "platform/cp437.h"

namespace platform {

std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : Utf8ToCodePoints(text)) {
    const bool control = (cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp < 0xA0);
    AppendUtf8(control || cp == 0xFFFD || cp > 0x10FFFF ? U'?' : cp, &out);
  }
  return out;
}

Utf8Lines::Utf8Lines(std::ostream& to) : std::ostream(&buffer_), buffer_(to) {}

Utf8Lines::~Utf8Lines() { buffer_.Pass(); }

void Utf8Lines::Buffer::Pass() {
  if (line_.empty()) return;
  to_ << PrintableUtf8(line_);
  to_.flush();
  line_.clear();
}

Utf8Lines::Buffer::int_type Utf8Lines::Buffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  line_.push_back(traits_type::to_char_type(ch));
  if (ch == '\n') Pass();
  return ch;
}

int Utf8Lines::Buffer::sync() {
  Pass();
  return 0;
}

}  // namespace platform
