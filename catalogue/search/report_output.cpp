#include "catalogue/search/report_output.h"

#include <stdexcept>
#include <string>

#include "catalogue/entries/entry_form.h"
#include "catalogue/errors/paper_recovery.h"

namespace catalogue {

namespace {

// The program's printer behind the paper prompt: when the paper runs out
// the user loads more, form page 1 is drawn again over the prompt, and the
// interrupted bytes are sent once more.
PaperRecoveringPrinter Guarded(Catalogue& cat) {
  return PaperRecoveringPrinter(ReportPrinter(cat), cat, [](Catalogue& c) { DrawFormPage(c, 1); });
}

}  // namespace

platform::Printer& ReportPrinter(Catalogue& cat) {
  if (!cat.reports.printer) throw std::logic_error("no printer was handed in");
  return *cat.reports.printer;
}

void PrintBytes(Catalogue& cat, std::string_view bytes) {
  Guarded(cat).Send(bytes);
  cat.reports.printer_job_open = true;
}

void PrintLine(Catalogue& cat, std::string_view text) {
  // One Send per line, so that a line cut off by the paper running out is
  // sent again whole and nothing else is repeated.
  std::string line(text);
  line += kLineEnd;
  PrintBytes(cat, line);
}

void EndPrintJob(Catalogue& cat) {
  if (!cat.reports.printer_job_open) return;
  cat.reports.printer_job_open = false;
  Guarded(cat).EndJob();
}

void WriteLineTo(Catalogue& cat, Destination to, std::string_view text) {
  if (to == Destination::kPrinter) {
    PrintLine(cat, text);
  } else {
    cat.reports.file.WriteLine(text);
  }
}

void WriteReportLine(Catalogue& cat, int mode, std::string_view text) {
  if (IsPrinterGroup(mode)) WriteLineTo(cat, Destination::kPrinter, text);
  if (IsDiskGroup(mode)) WriteLineTo(cat, Destination::kReportFile, text);
}

void PageBreak(Catalogue& cat, int mode) {
  PrintLine(cat, std::string(1, kFormFeed));
  if (mode == SingleSheet) {
    EndPrintJob(cat);
    static constexpr std::string_view kSheet = "Put a new sheet of page in the printer.";
    static constexpr std::string_view kKey = "Push any key to continue... ";
    console::Screen& s = cat.screen;
    s.MoveCursor(21, 1);
    s.WriteLine(kSheet);
    s.WriteText(kKey);
    cat.keys.WaitAnyKey();
    s.MoveCursor(21, 1);
    s.WriteText(std::string(kSheet.size(), ' '));
    s.MoveCursor(22, 1);
    s.WriteText(std::string(kKey.size(), ' '));
  }
  cat.reports.line_counter = 0;
}

void FinishReport(Catalogue& cat) {
  EndPrintJob(cat);
  cat.reports.file.Flush();
}

}  // namespace catalogue
