#pragma once
// The valuation report for insurance: every stored entry (status 2; deleted
// entries and records of other statuses are left out) in one block with its
// identifying fields (number, classification, type, manufacturer, model,
// serial number, caliber) and its purchase fields (from, address, date,
// price, current value, the gain or loss, misc), the blocks in groups of
// equal classification, type or manufacturer, each group closed by its
// count and sums, then the grand totals. The heading names the catalogue,
// the date of the report and the grouping.
//
// Groups are sorted by their key as shown (CP437 byte order, trailing
// spaces ignored), the blocks of a group by entry number. Amounts are read
// as catalogue/files/numeric_value.h says and summed as doubles, as the
// catalogue sums them, and shown with cents; gain or loss is current value
// minus purchase price.
// Without serial numbers, for a report to be shared, the serial number line
// is left out of every block. The text is UTF-8 (stored CP437 texts turned
// into their glyphs), lines ended by CR LF and at most 79 characters wide,
// so that the printer gets it unchanged.
//
// The report is written as it is made (valuation_output.h), in two passes
// over the entries (valuation_source.h): its memory does not grow with the
// catalogue.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "platform/pdf_canvas.h"
#include "utility/utility.h"
#include "utility/valuation_output.h"
#include "utility/valuation_source.h"

namespace utility {

enum class Grouping { kClassification, kType, kManufacturer };

struct ValuationOptions {
  Grouping grouping = Grouping::kClassification;
  bool serial_numbers = true;
  bool pdf = false;                     // a PDF document (valuation_pdf.h), not text
  std::optional<platform::Paper> paper = std::nullopt;  // the PDF's paper; none: the locale's
  // The PDF's parts and the reader's conventions.
  bool schedule = true;                 // the schedule of items
  bool photos = true;                   // its pictures
  std::optional<std::string> currency = std::nullopt;  // replaces the locale's symbol
  // The owner's declaration; each replaces what the catalogue's details
  // file says (valuation_details.h).
  std::optional<std::string> basis = std::nullopt, owner = std::nullopt, policy = std::nullopt;
};

// The owner's declaration at the end of the PDF report.
struct Declaration {
  std::string basis;                // "replacement value"
  std::vector<std::string> owner;   // the name, then the address's lines
  std::string policy;
};

// What a report is made of besides its entries.
struct ReportSetup {
  const platform::DosNames* names = nullptr;  // where the temporary file of a large report goes
  std::string sort_file_host;                 // its host path
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  ValuationOptions options;
  std::string catalogue_name;  // "GUNS", CP437
  CalendarTime date;
  int level = 5;                   // the catalogue's level code: which fields the schedule shows
  std::string photo_folder_host;   // the pictures' folder; "" for none
  Declaration declaration;
  std::size_t run_entries = EntryOrder::kRunEntries;  // entries sorted in memory at a time
};

// What the report said, besides its bytes.
struct ReportResult {
  ValuationTotals totals;
  std::vector<std::string> problems;  // pictures that could not be read, one a line
};

catalogue::EntryField GroupField(Grouping g);
// The name of the grouping field, "CLASSIFICATION".
std::string GroupName(const ReportSetup& setup);

// "(NONE)" for an empty group key, else the key in UTF-8.
std::string GroupKeyText(std::string_view key);

// An amount as the text report shows it: "$1,234.50", "$-12.00".
std::string AmountText(double amount);

// The text report. Throws DosError for a failure of the disk or the output.
ValuationTotals WriteTextReport(ReportEntries& entries, const ReportSetup& setup, ReportOutput& out);

// Writes the report of the session's catalogue (loaded), dated now: as a
// new file at the host path (text, or a PDF document with options.pdf), or
// without one as one print job of the text to the session's printer (made
// from the environment when there is none). Throws DosError for a failure
// of the disk or the printer.
ReportResult WriteValuationReport(Session& s, ValuationOptions options,
                                  const std::optional<std::string>& host_path);

}  // namespace utility
