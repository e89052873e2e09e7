#include "utility/csv_export.h"

#include "catalogue/files/host_files.h"
#include "utility/csv_formulas.h"
#include "utility/entry_reader.h"
#include "utility/field_names.h"

namespace utility {

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string quoted = "\"";
  for (char c : utf8) {
    // SAY "HI" becomes "SAY ""HI""". Going byte by byte is sound, as these ASCII marks never occur
    // inside a longer UTF-8 character.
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

namespace {

// Appends a cell of text: guarded against formulas, then quoted.
void AddCell(std::string* line, std::string_view utf8, std::uint32_t* guarded) {
  bool guard = false;
  *line += ',';
  *line += CsvField(GuardedCell(utf8, &guard));
  if (guard && guarded != nullptr) ++*guarded;
}

}  // namespace

// The columns after the number and status follow the form's order, which
// is the order of EntryField.
std::string CsvHeader(const catalogue::FieldLabels& labels, std::uint32_t* guarded) {
  std::string line = "NUMBER,STATUS";
  for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
    AddCell(&line, CsvColumnName(static_cast<catalogue::EntryField>(f), labels), guarded);
  }
  return line + "\r\n";
}

std::string CsvRow(const catalogue::CatalogueEntry& entry, std::uint32_t* guarded) {
  std::string line = std::to_string(static_cast<std::uint32_t>(entry.number)) + "," +
                     StatusWord(entry.status);
  for (const std::string& text : entry.texts) AddCell(&line, DisplayText(text), guarded);
  return line + "\r\n";
}

// The file is written a block of rows at a time, so that the memory the
// export takes does not grow with the catalogue.
CsvExport ExportCsv(Session& s, const std::string& host_path) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  catalogue::ReplacingFile file(s.files.dos_names(), host_path);
  std::uint64_t written = 0;
  CsvExport e;
  std::string csv = CsvHeader(s.loaded.labels, &e.guarded_cells);
  const auto write_out = [&] {
    file.Write(written, csv.data(), csv.size());
    written += csv.size();
    csv.clear();
  };
  ForEachEntry(s, [&](const catalogue::CatalogueEntry& entry) {
    csv += CsvRow(entry, &e.guarded_cells);
    ++e.entries;
    if (csv.size() >= kBlock) write_out();
  });
  write_out();
  file.Commit();
  return e;
}

}  // namespace utility
