#pragma once
// The export of a catalogue to a CSV file, so that the data outlives the
// program: UTF-8, lines ended by CR LF, one header row, fields quoted as
// RFC 4180 asks (a field holding a comma, a quote or a line end is put in
// quotes, with each quote doubled). One row per entry (every record whose
// status is not 0) with its number, its status and all 21 fields; the
// header names each field by a name of its own that the import places
// whatever the labels (field_names.h: "KALIBER (CALIBER/GAUGE)").

#include <string>
#include <string_view>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "utility/utility.h"

namespace utility {

std::string CsvField(std::string_view utf8);

std::string CsvHeader(const catalogue::FieldLabels& labels);
std::string CsvRow(const catalogue::CatalogueEntry& entry);

// "entry", "deleted", or "status N" for one the catalogue does not write.
std::string StatusWord(int status);

// Writes the export of the session's catalogue (loaded) as a new file at
// the host path; gives the number of entries written. Throws DosError for
// a failure of the disk.
std::uint32_t ExportCsv(Session& s, const std::string& host_path);

}  // namespace utility
