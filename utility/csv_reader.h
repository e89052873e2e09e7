#pragma once
// Reading a CSV file as RFC 4180 writes it, one record at a time: fields
// separated by a comma (or the semicolon or tab that the header line
// shows, or the one asked for), records ended by CR LF or LF, a field in
// double quotes may hold separators, doubled quotes and line ends. The
// text is decoded first (csv_text.h); empty lines hold no record. Memory
// does not grow with the file: a record is held while it is read, and a
// field of more than kLongestField bytes or a record of more than
// kMostFields fields stops the reading.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utility/csv_text.h"

namespace utility {

inline constexpr std::size_t kLongestField = 65536;
inline constexpr std::size_t kMostFields = 1024;

// How to read the file: the separator (0: as the header line shows) and
// the character set (kAuto: UTF-8 or as a byte-order mark says).
struct CsvFormat {
  char separator = 0;
  TextEncoding encoding = TextEncoding::kAuto;
};

// "commas", "semicolons", "tabs".
std::string_view SeparatorName(char separator);

struct CsvRecord {
  std::int64_t line = 0;            // the line of the file the record starts on, from 1
  std::vector<std::string> fields;  // UTF-8
};

// What stopped the reading: at line `line`, field `field` (from 1; 0 for
// the whole file), and the character set that would read the file when
// the fault suggests one.
struct CsvFault {
  std::string reason;
  std::int64_t line = 0;
  int field = 0;
  std::optional<TextEncoding> suggested;
};

class CsvReader {
 public:
  CsvReader(ByteSource& source, CsvFormat asked);

  // The next record into *record; false at the end of the file or at a
  // fault: a quote inside a field that is not quoted, a character after a
  // closing quote, a carriage return outside quotes without its line
  // feed, quotes left open at the end, a field or record too large, or a
  // fault of the text (csv_text.h).
  bool Next(CsvRecord* record);

  const std::optional<CsvFault>& fault() const { return fault_; }
  // What the file is read as, once the first record is read.
  CsvFormat format() const { return {separator_, decoder_.encoding()}; }
  std::uint64_t digest() const { return decoder_.digest(); }

 private:
  bool Fill();
  // The byte `ahead` places on, or -1 past the end of the text.
  int At(std::size_t ahead);
  void DetectSeparator();
  bool TextFailed(int field_no);
  bool ReadField(std::string* field, int field_no);
  void Fail(std::string reason, std::int64_t line, int field,
            std::optional<TextEncoding> suggested = std::nullopt);

  TextDecoder decoder_;
  char separator_;
  bool more_ = true;  // the decoder has more to give
  std::string text_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 1;
  std::optional<CsvFault> fault_;
};

}  // namespace utility
