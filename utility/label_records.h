#pragma once
// Writing the eleven field labels into the control file, where the
// catalogue's form and reports read them:
//
//   LABEL  RECORD  BYTES  WIDTH
//   1      2       10-13  4
//   2-10   7-15    0-13   kLabelWidths (13,13,5,10,10,10,7,7,7), the rest spaces
//   11     3       2-9    8
//
// Each label is cut or padded with spaces to its width. The other bytes of
// records 2 and 3 (other fields of the control file) are kept.

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"

namespace utility {

inline constexpr int kLabelCount = 11;

// The display width of label k (1 to 11).
int LabelWidth(int label);

// A label as it will be stored: cut or padded to its width. A text that
// begins with a control character is stored with a space in its place, so
// that the catalogue does not take the record for an unset one.
std::string StoredLabel(int label, std::string_view text);

// Writes all eleven labels in one write, forced to the disk. Leaves the
// control file on channel 3. Throws DosError for a failure of the disk.
void WriteFieldLabels(catalogue::CatalogueFiles& files, const catalogue::FieldLabels& labels);

}  // namespace utility
