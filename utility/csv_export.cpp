#include "utility/csv_export.h"

#include "catalogue/files/host_files.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"

namespace utility {

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string quoted = "\"";
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string StatusWord(int status) {
  if (catalogue::IsDeletedStatus(status)) return "deleted";
  if (status == catalogue::StatusEntry) return "entry";
  return "status " + std::to_string(status);
}

// The columns after the number and status follow the form's order, which
// is the order of EntryField.
std::string CsvHeader(const catalogue::FieldLabels& labels) {
  std::string line = "NUMBER,STATUS";
  for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
    line += ',';
    line += CsvField(CsvColumnName(static_cast<catalogue::EntryField>(f), labels));
  }
  return line + "\r\n";
}

std::string CsvRow(const catalogue::CatalogueEntry& entry) {
  std::string line = std::to_string(static_cast<std::uint32_t>(entry.number)) + "," +
                     StatusWord(entry.status);
  for (const std::string& text : entry.texts) {
    line += ',';
    line += CsvField(DisplayText(text));
  }
  return line + "\r\n";
}

// The file is written a block of rows at a time, so that the memory the
// export takes does not grow with the catalogue.
std::uint32_t ExportCsv(Session& s, const std::string& host_path) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  catalogue::ReplacingFile file(s.files.dos_names(), host_path);
  std::uint64_t written = 0;
  std::string csv = CsvHeader(s.loaded.labels);
  const auto write_out = [&] {
    file.Write(written, csv.data(), csv.size());
    written += csv.size();
    csv.clear();
  };
  std::uint32_t rows = 0;
  ForEachEntry(s, [&](const catalogue::CatalogueEntry& entry) {
    csv += CsvRow(entry);
    ++rows;
    if (csv.size() >= kBlock) write_out();
  });
  write_out();
  file.Commit();
  return rows;
}

}  // namespace utility
