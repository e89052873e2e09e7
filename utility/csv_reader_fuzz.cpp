// Any bytes as a CSV file, read with any separator and character set asked
// for. The reader must stop with a reason and a place, or give records
// whose fields are UTF-8 within the limits; what it read, written back in
// UTF-8 as the export writes fields (quoted throughout for a separator
// other than the comma), must read back the same.
//
// Input: the way of reading (a byte: separator and character set), then
// the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/fuzz_input.h"
#include "utility/csv_export.h"
#include "utility/csv_reader.h"

namespace {

using platform::FuzzCheck;

bool IsUtf8(const std::string& text) {
  std::string again;
  for (char32_t cp : platform::Utf8ToCodePoints(text)) platform::AppendUtf8(cp, &again);
  return again == text;
}

std::string Quoted(const std::string& field) {
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The records written back in UTF-8. The byte-order mark in front keeps a
// first field that begins with one from being read as the mark.
std::string Written(const std::vector<utility::CsvRecord>& records, char separator) {
  std::string csv = "\xEF\xBB\xBF";
  for (const utility::CsvRecord& record : records) {
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
      if (f > 0) csv += separator;
      csv += separator == ',' ? utility::CsvField(record.fields[f]) : Quoted(record.fields[f]);
    }
    csv += "\r\n";
  }
  return csv;
}

struct Read {
  std::vector<utility::CsvRecord> records;
  std::optional<utility::CsvFault> fault;
  utility::CsvFormat format;
};

Read ReadAll(std::string_view bytes, utility::CsvFormat asked) {
  utility::MemorySource source(bytes);
  utility::CsvReader reader(source, asked);
  Read r;
  for (utility::CsvRecord record; reader.Next(&record);) r.records.push_back(record);
  r.fault = reader.fault();
  r.format = reader.format();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr char kSeparators[] = {0, ',', ';', '\t'};
  const utility::CsvFormat asked{kSeparators[data[0] & 3], static_cast<utility::TextEncoding>((data[0] >> 2) % 7)};
  const Read read = ReadAll({reinterpret_cast<const char*>(data) + 1, size - 1}, asked);
  FuzzCheck(!read.fault || (!read.fault->reason.empty() && read.fault->line >= 1 && read.fault->field >= 0),
            "a stop without its reason or place");
  std::int64_t last_line = 0;
  for (const utility::CsvRecord& record : read.records) {
    FuzzCheck(record.line > last_line, "records out of line order");
    last_line = record.line;
    FuzzCheck(!record.fields.empty() && record.fields.size() <= utility::kMostFields,
              "a record without fields, or with too many");
    for (const std::string& field : record.fields) {
      FuzzCheck(IsUtf8(field) && field.size() <= utility::kLongestField, "a field not UTF-8, or too long");
    }
  }
  const char separator = read.format.separator;
  FuzzCheck(separator == ',' || separator == ';' || separator == '\t' || read.records.empty(),
            "records read with no separator");
  if (read.records.empty()) return 0;
  // A record of one empty field is written as an empty line, which holds
  // no record, so those are left out of the comparison.
  std::vector<utility::CsvRecord> kept;
  for (const utility::CsvRecord& record : read.records) {
    if (record.fields.size() > 1 || !record.fields[0].empty()) kept.push_back(record);
  }
  const Read again = ReadAll(Written(kept, separator), {separator, utility::TextEncoding::kAuto});
  FuzzCheck(!again.fault, "what was read, written back, does not read");
  FuzzCheck(again.records.size() == kept.size(), "written back, the records differ");
  for (std::size_t r = 0; r < kept.size(); ++r) {
    FuzzCheck(again.records[r].fields == kept[r].fields, "written back, a field differs");
  }
  return 0;
}
