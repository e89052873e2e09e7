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

}  // namespace utility
