#pragma once
// The names the entry fields are shown by in exports and reports: the form's
// fixed name for the fields that carry none of the catalogue's labels, else
// the catalogue's label for the field.

#include <string>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"

namespace utility {

// The field's name as UTF-8, leading and trailing spaces removed
// ("  MISC. " shows as "MISC.").
std::string FieldName(catalogue::EntryField field, const catalogue::FieldLabels& labels);

// The plain name of a field that carries one of the catalogue's labels,
// whatever the label says ("CALIBER/GAUGE", "COMMENT 1", "MISC."); "" for
// a field with a fixed name.
std::string PlainFieldName(catalogue::EntryField field);

// The field's column in the CSV export, unique among the columns and
// placed by the import whatever the labels of either catalogue: the fixed
// name, the plain name for a label left at its default or blank, else the
// label with the plain name in brackets ("KALIBER (CALIBER/GAUGE)").
std::string CsvColumnName(catalogue::EntryField field, const catalogue::FieldLabels& labels);

}  // namespace utility
