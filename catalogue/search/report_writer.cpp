/*
 * Turns a search's criteria, entries and totals into lines for the printer or the report file. A
 * search with criteria calls PrintReportHeader first, then WriteEntryReport for each match and
 * WriteReportTotals at the end; the output mode passed to each call picks the destination, and the
 * level code picks the parts a heading or full entry has. Heading and entries share
 * cat.reports.line_counter: the heading starts it, printed entries raise it, and an entry that
 * reaches the limit calls PageBreak.
 */
#include "catalogue/search/report_writer.h"

#include <string>
#include <vector>

#include "catalogue/console/masks.h"
#include "catalogue/files/control_file.h"
#include "catalogue/search/report_file_name.h"
#include "catalogue/search/report_output.h"
#include "catalogue/state/next.h"

namespace catalogue {
namespace {

void WriteLines(Catalogue& cat, Destination to, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) WriteLineTo(cat, to, line);
}

// Adds printed lines to LineCounter, a 16-bit count.
void Count(Catalogue& cat, int lines) {
  cat.reports.line_counter = static_cast<std::int16_t>(cat.reports.line_counter + lines);
}

void WriteHeading(Catalogue& cat, Destination to, const CriterionTexts& criteria) {
  const bool printer = to == Destination::kPrinter;
  const int level = cat.state.level_code;
  const FieldLabels& labels = cat.state.labels;
  // Assigning the count, not adding to it, drops whatever an earlier report left. The 12 already
  // includes the four blank lines written last.
  if (printer) cat.reports.line_counter = 12;
  WriteLines(cat, to, HeadingGeneralLines(criteria, labels, to));
  if (UsesDetailFile(level)) {
    WriteLines(cat, to, HeadingDetailLines(criteria, labels));
    // The throw comes before the nine lines are counted, so a printed report abandoned here leaves
    // the count at 12.
    if (cat.keys.PollKey() == console::KeyEsc) throw Transfer(Next::Startup(StartupFrom::kBeginning));
    if (printer) Count(cat, 9);
  }
  if (UsesAcquisitionFile(level)) {
    WriteLines(cat, to, HeadingAcquisitionLines(criteria, labels));
    if (printer) Count(cat, 7);
  }
  for (int i = 0; i < 4; ++i) WriteLineTo(cat, to, "");
}

// The full form. On the printer the count of each level is checked against
// that level's limit once the entry's last line is out.
void WriteFullEntry(Catalogue& cat, int mode, Destination to, const CatalogueEntry& entry) {
  const bool printer = to == Destination::kPrinter;
  const int level = cat.state.level_code;
  const FieldLabels& labels = cat.state.labels;
  WriteLines(cat, to, FullEntryGeneralLines(entry));
  // Five general lines plus the closing dash line, which each branch below writes later without
  // counting it again.
  if (printer) Count(cat, 6);
  if (!UsesDetailFile(level)) {
    WriteLineTo(cat, to, EntryDashLine());
    // After a heading of 12, seven entries bring the count to 54, which still fits; the eighth
    // makes it 60 and ends the page.
    if (printer && cat.reports.line_counter >= 55) PageBreak(cat, mode);
    return;
  }
  if (printer) Count(cat, 8);
  WriteLines(cat, to, FullEntryDetailLines(entry, labels, to));
  if (!UsesAcquisitionFile(level)) {
    WriteLineTo(cat, to, EntryDashLine());
    // From a heading of 21 the first entry gives 35 and the second 49, so the page ends after two.
    if (printer && cat.reports.line_counter > 45) PageBreak(cat, mode);
    return;
  }
  WriteLines(cat, to, FullEntryAcquisitionLines(entry, labels));
  WriteLineTo(cat, to, EntryDashLine());
  if (printer) {
    Count(cat, 6);
    // A heading of 28 plus one entry of 20 is 48, so the first entry already ends the page.
    if (cat.reports.line_counter > 38) PageBreak(cat, mode);
  }
}

}  // namespace

void PrintReportHeader(Catalogue& cat, int mode, const CriterionTexts& criteria) {
  if (IsPrinterGroup(mode)) {
    EndPrintJob(cat);
    WriteHeading(cat, Destination::kPrinter, criteria);
  } else if (IsDiskGroup(mode)) {
    AskReportFileName(cat);
    WriteHeading(cat, Destination::kReportFile, criteria);
  } else {
    cat.reports.line_counter = 0;
  }
}

void WriteEntryReport(Catalogue& cat, int mode, const CatalogueEntry& entry) {
  if (!IsPrinterGroup(mode) && !IsDiskGroup(mode)) return;
  const Destination to = IsPrinterGroup(mode) ? Destination::kPrinter : Destination::kReportFile;
  if (to == Destination::kReportFile && !cat.reports.file.is_open()) AskReportFileName(cat);
  if (!IsOneLineForm(mode)) {
    WriteFullEntry(cat, mode, to, entry);
    return;
  }
  WriteLineTo(cat, to, OneLineEntry(entry));
  if (to == Destination::kPrinter) {
    Count(cat, 1);
    if (cat.reports.line_counter >= 56) PageBreak(cat, mode);
  }
}

void WriteReportTotals(Catalogue& cat, int mode, double total_cost, double total_value) {
  if (!IsPrinterGroup(mode) && !IsDiskGroup(mode)) return;
  std::string text;
  if (total_cost != 0) {
    // The line end goes with the cost, so a value without a cost starts with no line end before
    // it.
    text += kLineEnd;
    text += console::NumberMask("TOTAL COST: #######,.##    ", total_cost);
  }
  if (total_value != 0) text += console::NumberMask("TOTAL VALUE: $#######,.##", total_value);
  if (IsPrinterGroup(mode)) {
    text += kFormFeed;
    text += kLineEnd;
    PrintBytes(cat, text);
  } else {
    cat.reports.file.Write(text);
  }
  // Must follow the writes above, since it closes the print job that holds the totals.
  FinishReport(cat);
}

}  // namespace catalogue
