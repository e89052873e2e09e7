#pragma once
// Turning a CSV file into new catalogue entries, checked before anything is
// written. The file is read twice, a record at a time, so that a file of
// any size takes the same memory: once to check it whole (the plan), and
// again, when the plan has no problems, to hand each entry to the writer
// (ReplayPlannedEntries), which finds the file as it was checked or stops.
//
// The header row names the columns. A column is matched to an entry field
// by the name the export writes (a label with the field's plain name after
// it in brackets, "KALIBER (CALIBER/GAUGE)", or the plain name alone,
// field_names.h), by the target catalogue's own labels or by a plain name
// ("serial number", "caliber", "purchase price", "comment 2"), with letter
// case, spaces and punctuation ignored. Several fields may share a name
// (the three COMMENT labels): their columns are taken in the fields'
// order. The export's NUMBER column is checked and then ignored, since
// every row becomes a new entry; its STATUS column ("entry", "deleted",
// "status N") gives the status. Other columns are listed; those that hold
// data are never left out silently: the import refuses them unless asked
// to skip them.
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
// without it. Texts are turned into the catalogue's character set (CP437),
// the glyph the catalogue shows for byte 127 back into that byte. A line
// end inside a quoted field becomes a space, as the catalogue shows one.
// Trailing spaces do not count against a field's width.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "platform/dos_names.h"
#include "utility/csv_reader.h"

namespace utility {

// One fault found in the file: the line, the column's header ("" for the
// whole row) and why; and a choice of how to read the file that would
// read it, when the fault suggests one.
struct ImportProblem {
  std::int64_t line = 0;
  std::string column;  // UTF-8
  std::string reason;
  std::optional<TextEncoding> encoding;  // "read it as this character set"
  char separator = 0;                    // "read it separated by this"
};

// Problems of one kind: the first kKeptProblems kept to be shown, all
// counted.
inline constexpr std::size_t kKeptProblems = 1000;
class ProblemList {
 public:
  void Add(ImportProblem problem);
  std::size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  const ImportProblem& front() const { return kept_.front(); }
  const ImportProblem& operator[](std::size_t i) const { return kept_[i]; }  // the i-th kept
  std::vector<ImportProblem>::const_iterator begin() const { return kept_.begin(); }
  std::vector<ImportProblem>::const_iterator end() const { return kept_.end(); }

 private:
  std::vector<ImportProblem> kept_;
  std::size_t count_ = 0;
};

struct ImportOptions {
  bool cut_long_texts = false;        // cut a text to its field instead of refusing the row
  bool skip_unknown_columns = false;  // import without the columns that fit no field
  CsvFormat format;                   // the separator and character set asked for
};

// Where the file is read from, each time it is read: a host file, or
// bytes in memory.
struct ImportSource {
  const platform::DosNames* names = nullptr;
  std::string host;
  std::string bytes;  // when names is null

  std::unique_ptr<ByteSource> Open() const;
};

struct ImportPlan {
  std::size_t entries = 0;                   // the rows to add as entries
  std::vector<std::string> unknown_columns;  // UTF-8, in file order: they fit no field
  std::vector<std::string> unplaced_data;    // of those, the ones that hold data in some row
  std::size_t blank_rows = 0;                // rows of empty fields, skipped
  ProblemList problems;                      // nothing may be written while there are any
  ProblemList cut_texts;                     // with cut_long_texts: what was cut
  ProblemList warnings;                      // prices that count other than they read
  std::size_t unguarded_cells = 0;           // cells taken without their leading apostrophe
  // Without cut_long_texts: how many of the problems are texts longer than
  // their fields, which cutting would settle.
  std::size_t long_texts = 0;
  bool cancelled = false;
  // Whether any row fills a field of the detail or the purchase record.
  bool has_detail_fields = false;
  bool has_acquisition_fields = false;
  CsvFormat format;  // what the file was read as

  // What the second reading needs to read the file as this one did.
  ImportSource source;
  catalogue::FieldLabels labels;
  ImportOptions options;
  std::uint64_t digest = 0;
};

// Whether the plan lets entries be written: no problems, and columns that
// hold data and fit no field only when the options skip them.
bool CanImport(const ImportPlan& plan);

// Called every kImportProgressStep rows with the number checked so far;
// returning false cancels.
using ImportProgress = std::function<bool(std::uint32_t rows_checked)>;
inline constexpr std::uint32_t kImportProgressStep = 1000;

// Checks the file whole. Reading a file throws DosError.
ImportPlan PlanImport(ImportSource source, const catalogue::FieldLabels& labels, const ImportOptions& options,
                      const ImportProgress& progress);
ImportPlan PlanCsvImport(std::string_view csv_bytes, const catalogue::FieldLabels& labels,
                         const ImportOptions& options, const ImportProgress& progress);

// Reads the planned file again and hands each of its entries (number 0:
// the writer numbers them; texts in CP437, not padded) to `each`, in
// order; `each` returning false stops the reading. kChanged when the file
// no longer reads as it did when it was planned: a problem, another number
// of entries, other bytes. Throws DosError.
enum class Replay { kDone, kStopped, kChanged };
Replay ReplayPlannedEntries(const ImportPlan& plan,
                            const std::function<bool(const catalogue::CatalogueEntry&)>& each);

// "line 12, column TYPE: reason", in UTF-8, with what to type or press
// when the problem suggests another way of reading the file.
enum class Advice { kCommandLine, kMenu };
std::string DescribeProblem(const ImportProblem& problem, Advice advice = Advice::kCommandLine);

}  // namespace utility
