// Menu item 5: the valuation report for insurance, to a file or the printer.

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/console/masks.h"
#include "catalogue/files/host_files.h"
#include "utility/output_file.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"
#include "utility/valuation_report.h"

namespace utility {
// Asks for the grouping, the serial numbers and the destination in turn. A question left without
// an answer ends the screen at once, and as the report is made only after the last one, nothing
// has been written by then.
void ValuationReportScreen(Utility& u) {
  BeginScreen(u, " VALUATION REPORT FOR INSURANCE ");
  WriteAt(u, 3, 1,
          "Every stored entry of " + u.files.names.data +
              " with its purchase price and current value.");
  const std::optional<char> group =
      AskKey(u, 5, "Subtotals per <1> Classification  <2> Type  <3> Manufacturer: ", "123");
  if (!group) return;
  const std::optional<char> serials =
      AskKey(u, 7, "Serial numbers in the report (Y/N; N to share it): ", "YN");
  if (!serials) return;
  const std::optional<char> to =
      AskKey(u, 9, "Report to <1> a file  <2> the printer  <3> a PDF file: ", "123");
  if (!to) return;
  const bool pdf = *to == '3';
  std::optional<ChosenFile> file;
  if (*to != '2') {
    file = AskOutputFile(u, 11, u.files.names.catalogue, pdf ? "PDF" : "VAL");
    if (!file) return;
  }

  // The values go in by position, so they follow the member order of ValuationOptions. The keys
  // follow the order of Grouping: '3' - '1' is 2, kManufacturer.
  const ValuationOptions options{static_cast<Grouping>(*group - '1'), *serials == 'Y', pdf};
  const ValuationTotals t =
      WriteValuationReport(u, options,
                           file ? std::optional(file->host) : std::nullopt)
          .totals;
  // PlainNumber brings its own leading space, so the text ends at the colon.
  WriteAt(u, 14, 1, "Entries in the report:" + console::PlainNumber(t.entries));
  WriteAt(u, 15, 1, console::NumberMask("Current value:  $###,###,###,###.##", t.current_value));
  WaitForMenu(u, 17);
}

}  // namespace utility
