#pragma once
// The export of a catalogue to a CSV file, so that the data outlives the
// program: UTF-8, lines ended by CR LF, one header row, fields quoted as
// RFC 4180 asks (a field holding a comma, a quote or a line end is put in
// quotes, with each quote doubled). One row per entry (every record whose
// status is not 0) with its number, its status and all 21 fields; the
// header names each field by a name of its own that the import places
// whatever the labels (field_names.h: "KALIBER (CALIBER/GAUGE)"). A text
// that a spreadsheet would run as a formula is written with a leading
// apostrophe (csv_formulas.h).

#include <string>
#include <string_view>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "utility/utility.h"

namespace utility {

std::string CsvField(std::string_view utf8);

// The header and an entry's row, each with its line end; *guarded, when
// given, counts the cells written with a leading apostrophe.
std::string CsvHeader(const catalogue::FieldLabels& labels, std::uint32_t* guarded = nullptr);
std::string CsvRow(const catalogue::CatalogueEntry& entry, std::uint32_t* guarded = nullptr);

// "entry", "deleted", or "status N" for one the catalogue does not write.
std::string StatusWord(int status);

struct CsvExport {
  std::uint32_t entries = 0;        // the rows written
  std::uint32_t guarded_cells = 0;  // the cells written with a leading apostrophe
};

// Writes the export of the session's catalogue (loaded) as a new file at
// the host path. Throws DosError for a failure of the disk.
CsvExport ExportCsv(Session& s, const std::string& host_path);

}  // namespace utility
