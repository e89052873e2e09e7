#include "utility/csv_reader.h"

namespace utility {
namespace {

// The length of the UTF-8 sequence at the start of text, or 0 when it is
// not one (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate or a code point past U+10FFFF).
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

class Reader {
 public:
  // A byte-order mark is stepped over rather than cut off, so that the
  // place of a bad byte is counted from the start of the file.
  explicit Reader(std::string_view bytes) : text_(bytes) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  CsvTable Read() {
    while (pos_ < text_.size() && table_.error.empty()) ReadRecord();
    return std::move(table_);
  }

 private:
  bool AtLineEnd() const {
    return text_[pos_] == '\n' || text_.substr(pos_, 2) == "\r\n";
  }
  void SkipLineEnd() {
    pos_ += text_[pos_] == '\r' ? 2 : 1;
    ++line_;
  }

  void Fail(std::string reason, int line, int field) {
    table_.error = std::move(reason);
    table_.error_line = line;
    table_.error_field = field;
  }

  // Appends the UTF-8 character at pos_ to field; false after a failure.
  bool TakeCharacter(std::string* field, int field_no) {
    const std::size_t length = Utf8Length(text_.substr(pos_));
    if (length == 0) {
      Fail("the file is not UTF-8 text (byte " + std::to_string(pos_ + 1) + " of the file)", line_, field_no);
      return false;
    }
    field->append(text_.substr(pos_, length));
    pos_ += length;
    return true;
  }

  void ReadRecord() {
    if (AtLineEnd()) return SkipLineEnd();  // an empty line
    CsvRecord record;
    record.line = line_;
    for (;;) {
      std::string field;
      const int field_no = static_cast<int>(record.fields.size()) + 1;
      if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!ReadQuoted(&field, field_no)) return;
      } else if (!ReadPlain(&field, field_no)) {
        return;
      }
      record.fields.push_back(std::move(field));
      if (pos_ >= text_.size()) break;
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      SkipLineEnd();  // ReadPlain and ReadQuoted stop only at a line end here
      break;
    }
    table_.records.push_back(std::move(record));
  }

  bool ReadPlain(std::string* field, int field_no) {
    while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
      if (text_[pos_] == '"') {
        Fail("a quote inside a field that does not begin with one", line_, field_no);
        return false;
      }
      if (text_[pos_] == '\r') {
        Fail("a carriage return without its line feed", line_, field_no);
        return false;
      }
      if (!TakeCharacter(field, field_no)) return false;
    }
    return true;
  }

  bool ReadQuoted(std::string* field, int field_no) {
    const int opened_on = line_;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) {
        Fail("the quote opened here is never closed", opened_on, field_no);
        return false;
      }
      if (text_[pos_] == '"') {
        if (text_.substr(pos_, 2) == "\"\"") {
          field->push_back('"');
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      if (text_[pos_] == '\n') ++line_;
      if (!TakeCharacter(field, field_no)) return false;
    }
    if (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
      Fail("a character after the closing quote", line_, field_no);
      return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  CsvTable table_;
};

}  // namespace

CsvTable ReadCsv(std::string_view bytes) { return Reader(bytes).Read(); }

}  // namespace utility
