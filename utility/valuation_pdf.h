#pragma once
// The valuation report as a PDF document for an insurer, from the same
// groups and sums as the text report (valuation_report.h).
//
// Landscape pages of A4 or Letter. The first page has the title (catalogue,
// date, grouping, whether serial numbers are shown) and a bar chart of the
// current value per group, largest first, the groups past kChartBars - 1
// summed as "OTHER". Then a table, its heading repeated at the top of every
// page: per group a heading line, a row per entry (number, classification,
// type, manufacturer, model, serial number or stars, caliber, purchase date,
// purchase price, current value, gain or loss) and a subtotal row; at the end the
// grand total. Every page ends with "PAGE n OF m". Texts are the catalogue's
// CP437 turned into Unicode; amounts are shown as in the text report.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf_canvas.h"
#include "utility/valuation_report.h"

namespace utility {

inline constexpr std::size_t kChartBars = 8;

struct ChartBar {
  std::string label;  // UTF-8
  double value;
  bool other = false;  // the sum of the groups not shown
};
// The chart's bars: the groups by current value, largest first (equal
// values in the report's order), at most kChartBars, the last of them
// "OTHER" when there are more groups.
std::vector<ChartBar> ChartBars(const std::vector<ValuationGroup>& groups);

// The number of pages the document of the report takes.
int ValuationPdfPages(const ValuationReport& report, platform::Paper paper);

// The document's bytes. Empty only when the drawing library fails.
std::vector<std::uint8_t> ValuationPdf(const ValuationReport& report, std::string_view catalogue_name,
                                       std::string_view date, platform::Paper paper);

}  // namespace utility
