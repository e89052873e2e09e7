// Any bytes as a CSV file. The reader must stop with a place and a reason
// or give records whose fields are UTF-8; what it read, written back as the
// export writes fields, must read back the same.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/fuzz_input.h"
#include "utility/csv_export.h"
#include "utility/csv_reader.h"

namespace {

bool IsUtf8(const std::string& text) {
  std::string again;
  for (char32_t cp : platform::Utf8ToCodePoints(text)) platform::AppendUtf8(cp, &again);
  return again == text;
}

// The records as the export would write them. The byte-order mark in front
// keeps a first field that begins with one from being read as the mark.
std::string Written(const utility::CsvTable& table) {
  std::string csv = "\xEF\xBB\xBF";
  for (const utility::CsvRecord& record : table.records) {
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
      if (f > 0) csv += ',';
      csv += utility::CsvField(record.fields[f]);
    }
    csv += "\r\n";
  }
  return csv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const utility::CsvTable table = utility::ReadCsv(bytes);
  using platform::FuzzCheck;
  FuzzCheck(table.error.empty() || (table.error_line >= 1 && table.error_field >= 1),
            "a stop without its place");
  int last_line = 0;
  for (const utility::CsvRecord& record : table.records) {
    FuzzCheck(record.line > last_line, "records out of line order");
    last_line = record.line;
    FuzzCheck(!record.fields.empty(), "a record without fields");
    for (const std::string& field : record.fields) FuzzCheck(IsUtf8(field), "a field not UTF-8");
  }
  // A record of one empty field is written as an empty line, which holds
  // no record, so those are left out of the comparison.
  utility::CsvTable kept;
  for (const utility::CsvRecord& record : table.records) {
    if (record.fields.size() > 1 || !record.fields[0].empty()) kept.records.push_back(record);
  }
  const utility::CsvTable again = utility::ReadCsv(Written(kept));
  FuzzCheck(again.error.empty(), "what was read, written back, does not read");
  FuzzCheck(again.records.size() == kept.records.size(), "written back, the records differ");
  for (std::size_t r = 0; r < kept.records.size(); ++r) {
    FuzzCheck(again.records[r].fields == kept.records[r].fields, "written back, a field differs");
  }
  return 0;
}
