#pragma once
// Turning a CSV file into new catalogue entries, checked before anything is
// written.
//
// The header row names the columns. A column is matched to an entry field
// by the name the export writes (the catalogue's labels, field_names.h) or
// by a plain name ("serial number", "caliber", "purchase price"), with
// letter case, spaces and punctuation ignored. Several fields may share a
// name (the three COMMENT labels): their columns are taken in the fields'
// order. The export's NUMBER column is checked and then ignored, since every
// row becomes a new entry; its STATUS column ("entry", "deleted",
// "status N") gives the status. Other columns are listed and ignored.
//
// A row whose fields are all empty or spaces (the trailing rows a
// spreadsheet exports as ",,,") is skipped and counted, not made an empty
// entry; a file of such rows alone holds no rows.
//
// The purchase price and current value are kept as written, and the
// catalogue counts the number each begins with (numeric_value.h). A price
// that begins like a number, a sign or a currency sign but does not read as
// one whole ("1,200.00" counts as 1, "$1,500" as 0) gets a warning, which
// does not stop the import; a text like "N/A" plainly counts 0 and does
// not.
//
// A cell that the export wrote with a leading apostrophe, so that a
// spreadsheet would not run it as a formula (csv_formulas.h), is taken
// without it. Texts are turned into the catalogue's character set (CP437). A line end
// inside a quoted field becomes a space, as the catalogue shows one.
// Trailing spaces do not count against a field's width.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"

namespace utility {

// One fault found in the file: the line, the column's header ("" for the
// whole row) and why.
struct ImportProblem {
  int line = 0;
  std::string column;  // UTF-8
  std::string reason;
};

struct ImportOptions {
  bool cut_long_texts = false;  // cut a text to its field instead of refusing the row
};

struct ImportPlan {
  // The rows as entries (number 0: the writer numbers them); texts in CP437,
  // not padded.
  std::vector<catalogue::CatalogueEntry> entries;
  std::vector<std::string> unknown_columns;  // UTF-8, in file order
  std::size_t blank_rows = 0;                // rows of empty fields, skipped
  std::vector<ImportProblem> problems;       // nothing may be written while there are any
  std::vector<ImportProblem> cut_texts;      // with cut_long_texts: what was cut
  std::vector<ImportProblem> warnings;       // prices that count other than they read
  std::size_t unguarded_cells = 0;           // cells taken without their leading apostrophe
  // Without cut_long_texts: how many of the problems are texts longer than
  // their fields, which cutting would settle.
  std::size_t long_texts = 0;
  bool cancelled = false;
  // Whether any row fills a field of the detail or the purchase record.
  bool has_detail_fields = false;
  bool has_acquisition_fields = false;
};

// Called every kImportProgressStep rows with the number checked so far;
// returning false cancels.
using ImportProgress = std::function<bool(std::uint32_t rows_checked)>;
inline constexpr std::uint32_t kImportProgressStep = 1000;

ImportPlan PlanCsvImport(std::string_view csv_bytes, const catalogue::FieldLabels& labels,
                         const ImportOptions& options, const ImportProgress& progress);

// "line 12, column TYPE: reason", in UTF-8.
std::string DescribeProblem(const ImportProblem& problem);

}  // namespace utility
