#include "utility/csv_reader.h"

namespace utility {
namespace {

// The header line is looked at this far for its separator.
constexpr std::size_t kHeaderLookAhead = 1 << 20;

constexpr char kSeparators[] = {',', ';', '\t'};

}  // namespace

std::string_view SeparatorName(char separator) {
  switch (separator) {
    case ';': return "semicolons";
    case '\t': return "tabs";
    default: return "commas";
  }
}

CsvReader::CsvReader(ByteSource& source, CsvFormat asked)
    : decoder_(source, asked.encoding), separator_(asked.separator) {}

bool CsvReader::Fill() {
  if (!more_) return false;
  // What was read is let go before the text grows, so that the buffer
  // holds little more than the record being read.
  if (pos_ > 0 && pos_ * 2 >= text_.size()) {
    text_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t before = text_.size();
  while (more_ && text_.size() == before) more_ = decoder_.Decode(&text_);
  return text_.size() > before;
}

int CsvReader::At(std::size_t ahead) {
  while (pos_ + ahead >= text_.size()) {
    if (!Fill()) return -1;
  }
  return static_cast<unsigned char>(text_[pos_ + ahead]);
}

void CsvReader::Fail(std::string reason, std::int64_t line, int field, std::optional<TextEncoding> suggested) {
  if (!fault_) fault_ = CsvFault{std::move(reason), line, field, suggested};
}

// Whether the end of the text is a fault of the text; if so, noted at the
// field being read.
bool CsvReader::TextFailed(int field_no) {
  if (!decoder_.fault()) return false;
  Fail(decoder_.fault()->reason, line_, field_no, decoder_.fault()->suggested);
  return true;
}

// The separator most used outside quotes in the first line that is not
// empty: comma, semicolon or tab, the comma when the line has none.
void CsvReader::DetectSeparator() {
  std::size_t counts[3] = {};
  bool quoted = false, started = false;
  for (std::size_t i = 0; i < kHeaderLookAhead; ++i) {
    const int c = At(i);
    if (c < 0) break;
    if (!started && (c == '\r' || c == '\n')) continue;
    started = true;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    for (std::size_t s = 0; s < 3; ++s) counts[s] += c == kSeparators[s] ? 1 : 0;
  }
  separator_ = ',';
  std::size_t most = 0;
  for (std::size_t s = 0; s < 3; ++s) {
    if (counts[s] > most) {
      most = counts[s];
      separator_ = kSeparators[s];
    }
  }
}

bool CsvReader::Next(CsvRecord* record) {
  if (fault_) return false;
  if (separator_ == 0) DetectSeparator();
  for (;;) {  // empty lines hold no record
    const int c = At(0);
    if (c < 0) {
      TextFailed(0);
      return false;
    }
    if (c != '\n' && !(c == '\r' && At(1) == '\n')) break;
    pos_ += c == '\r' ? 2 : 1;
    ++line_;
  }
  record->line = line_;
  record->fields.clear();
  for (;;) {
    const int field_no = static_cast<int>(record->fields.size()) + 1;
    if (record->fields.size() >= kMostFields) {
      Fail("more than " + std::to_string(kMostFields) + " fields in one row", line_, 0);
      return false;
    }
    record->fields.emplace_back();
    if (!ReadField(&record->fields.back(), field_no)) return false;
    const int c = At(0);
    if (c < 0) {
      if (TextFailed(field_no)) return false;
      break;  // the end of the file ends the record
    }
    ++pos_;
    if (c == separator_) continue;
    if (c == '\r') ++pos_;  // ReadField stops only at a separator or a line end
    ++line_;
    break;
  }
  return true;
}

bool CsvReader::ReadField(std::string* field, int field_no) {
  const auto special = [&](char c) { return c == separator_ || c == '\n' || c == '\r' || c == '"'; };
  const auto too_long = [&]() {
    if (field->size() <= kLongestField) return false;
    Fail("a field of more than " + std::to_string(kLongestField) + " bytes", line_, field_no);
    return true;
  };
  if (At(0) != '"') {
    for (;;) {
      const int c = At(0);
      if (c < 0 || c == separator_ || c == '\n' || (c == '\r' && At(1) == '\n')) return true;
      if (c == '\r') {
        Fail("a carriage return without its line feed", line_, field_no);
        return false;
      }
      if (c == '"') {
        Fail("a quote inside a field that does not begin with one", line_, field_no);
        return false;
      }
      std::size_t end = pos_;
      while (end < text_.size() && !special(text_[end])) ++end;
      field->append(text_, pos_, end - pos_);
      pos_ = end;
      if (too_long()) return false;
    }
  }
  const std::int64_t opened_on = line_;
  ++pos_;
  for (;;) {
    const int c = At(0);
    if (c < 0) {
      if (!TextFailed(field_no)) Fail("the quote opened here is never closed", opened_on, field_no);
      return false;
    }
    if (c == '"') {
      if (At(1) != '"') break;
      field->push_back('"');
      pos_ += 2;
      continue;
    }
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '"') {
      if (text_[end] == '\n') ++line_;
      ++end;
    }
    field->append(text_, pos_, end - pos_);
    pos_ = end;
    if (too_long()) return false;
  }
  ++pos_;
  const int after = At(0);
  if (after >= 0 && after != separator_ && after != '\n' && !(after == '\r' && At(1) == '\n')) {
    Fail("a character after the closing quote", line_, field_no);
    return false;
  }
  return true;
}

}  // namespace utility
