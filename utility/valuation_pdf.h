#pragma once
// The valuation report as a PDF document for an insurer, from the same
// entries, groups and sums as the text report (valuation_report.h).
//
// Landscape pages of A4 or Letter. The first page has the title (catalogue,
// date, grouping, whether serial numbers are shown) and a bar chart of the
// current value per group, largest first, the groups past kChartBars - 1
// summed as "OTHER". Then the table (valuation_table.h), its heading
// repeated at the top of every page: per group a heading line (again with
// "(continued)" on each page the group goes on to), a row per entry and a
// subtotal row; at the end the grand total. Then, each from a new page,
// the schedule of items (valuation_schedule.h) unless left out, and the
// owner's declaration: the date and basis of the valuation, the owner, the
// policy, lines for the signature and the date. Every page ends with
// "PAGE n OF m". Texts are the catalogue's CP437 turned into Unicode;
// amounts and the date are written as the reader's locale writes them.
// The document's title, author, subject, creator and date are set.
//
// The pages are laid out before they are drawn, from what two passes over
// the entries gather; drawing reads the entries again in the table's
// order, then in number order for the schedule. Only one entry, one
// picture and one page are in memory at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/locale_conventions.h"
#include "platform/pdf_canvas.h"
#include "utility/photo_folder.h"
#include "utility/valuation_output.h"
#include "utility/valuation_report.h"

namespace utility {

inline constexpr std::size_t kChartBars = 8;

struct ChartBar {
  std::string label;  // UTF-8
  double value;
  bool other = false;  // the sum of the groups not shown
};

// The conventions of the document besides the setup's: the paper, the
// amounts' and the date's.
struct PdfConventions {
  platform::Paper paper = platform::Paper::kA4;
  platform::MoneyConventions money;
  std::string date;  // the valuation's date as the reader writes it
};

struct PdfReport {
  ValuationTotals totals;
  int pages = 0;
  std::vector<ChartBar> bars;         // the chart's bars, largest first
  std::vector<std::string> problems;  // pictures that could not be read
};

// Writes the document to out. Throws DosError for a failure of the disk or
// the drawing library.
PdfReport WritePdfReport(ReportEntries& entries, const ReportSetup& setup, const PdfConventions& conventions,
                         const PhotoFolder& photos, ReportOutput& out);

}  // namespace utility
