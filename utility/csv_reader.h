#pragma once
// Reading a CSV file as RFC 4180 writes it: fields separated by commas,
// records ended by CR LF or LF, a field in double quotes may hold commas,
// doubled quotes and line ends. The text must be UTF-8; a byte-order mark
// at the start is skipped. Empty lines hold no record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace utility {

struct CsvRecord {
  int line = 0;  // the line of the file the record starts on, from 1
  std::vector<std::string> fields;  // UTF-8
};

struct CsvTable {
  std::vector<CsvRecord> records;  // the header first
  // Empty when the file was read to its end; else what stopped the reading,
  // at line error_line, field error_field (from 1).
  std::string error;
  int error_line = 0;
  int error_field = 0;
};

// Reads the whole text. Stops at the first fault: a byte that is not UTF-8,
// a quote inside a field that is not quoted, a character after a closing
// quote, a carriage return outside quotes without its line feed, or quotes
// left open at the end of the file.
CsvTable ReadCsv(std::string_view bytes);

}  // namespace utility
