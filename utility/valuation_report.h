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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "platform/pdf_canvas.h"
#include "utility/utility.h"

namespace utility {

enum class Grouping { kClassification, kType, kManufacturer };

struct ValuationOptions {
  Grouping grouping = Grouping::kClassification;
  bool serial_numbers = true;
  bool pdf = false;                     // a PDF document (valuation_pdf.h), not text
  std::optional<platform::Paper> paper = std::nullopt;  // the PDF's paper; none: the locale's
};

struct ValuationTotals {
  std::uint32_t entries = 0;
  double purchase_price = 0;
  double current_value = 0;

  double gain() const { return current_value - purchase_price; }
  void Add(double price, double value);
};

// One stored entry of the report.
struct ValuationItem {
  std::string key;  // the grouping field as shown, CP437
  std::uint32_t number;
  double price, value;
  // The fields as shown, CP437: classification, type, manufacturer, model,
  // serial number, caliber, purchase date.
  std::string classification, type, manufacturer, model, serial, caliber, purchase_date;
  std::string text;  // the block's lines in the text report
};

// The entries of one group, by number, and their sums.
struct ValuationGroup {
  std::string key;
  std::vector<const ValuationItem*> items;
  ValuationTotals totals;
};

class ValuationReport {
 public:
  ValuationReport(const catalogue::FieldLabels& labels, ValuationOptions options);

  // Takes the entry into the report when it is a stored entry.
  void Add(const catalogue::CatalogueEntry& entry);

  std::string Text(std::string_view catalogue_name, std::string_view date) const;
  const ValuationTotals& totals() const { return totals_; }

  // The groups in the report's order; they point into this report.
  std::vector<ValuationGroup> Groups() const;
  const catalogue::FieldLabels& labels() const { return labels_; }
  const ValuationOptions& options() const { return options_; }
  // The name of the grouping field, "CLASSIFICATION".
  std::string GroupName() const;

 private:
  catalogue::FieldLabels labels_;
  ValuationOptions options_;
  std::vector<ValuationItem> items_;
  ValuationTotals totals_;
};

// "(NONE)" for an empty group key, else the key in UTF-8.
std::string GroupKeyText(const std::string& key);

// An amount as the report shows it: "$1,234.50", "$-12.00".
std::string AmountText(double amount);

// Writes the report of the session's catalogue (loaded), dated now: as a
// new file at the host path (text, or a PDF document with options.pdf), or
// without one as one print job of the text to the session's printer (made
// from the environment when there is none). Throws DosError for a failure
// of the disk or the printer.
ValuationTotals WriteValuationReport(Session& s, ValuationOptions options,
                                     const std::optional<std::string>& host_path);

}  // namespace utility
