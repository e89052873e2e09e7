#pragma once
// The two report destinations as the report writers use them: whole lines
// to the printer or to the report file, page control of printed output,
// and the end of a report. Every byte for the printer goes through
// PrintBytes, which recovers from the paper running out: after the paper
// prompt the interrupted line is sent again, whole and once, so nothing of
// the report is lost or doubled.

#include <string_view>

#include "catalogue/search/output_mode.h"
#include "catalogue/state/catalogue.h"
#include "platform/printer.h"

namespace catalogue {

inline constexpr char kLineEnd[] = "\r\n";
inline constexpr char kFormFeed = '\x0c';

// The program's printer, the one main handed in to the report state.
// Printing without one is a fault of the caller: std::logic_error.
platform::Printer& ReportPrinter(Catalogue& cat);

// Sends bytes to the printer as part of the current print job.
void PrintBytes(Catalogue& cat, std::string_view bytes);
// Sends a line and its line end to the printer.
void PrintLine(Catalogue& cat, std::string_view text);
// Ends the print job in progress, if any, so that it prints.
void EndPrintJob(Catalogue& cat);

// Writes a line and its line end to the destination. Printed lines are not
// counted here; the writers keep LineCounter themselves.
void WriteLineTo(Catalogue& cat, Destination to, std::string_view text);
// The same for the destination of an output mode; Monitor writes nothing.
// The alphabetical listing writes its heading through this.
void WriteReportLine(Catalogue& cat, int mode, std::string_view text);

// Ends a page of printed output: a form feed and a line end, LineCounter 0.
// On single sheets the page is also ended as a print job, so that it prints
// before "Put a new sheet of page in the printer." is shown at row 21 and
// a key is awaited.
void PageBreak(Catalogue& cat, int mode);

// Ends a report or listing: the print job ends so that it prints, and the
// report file is forced to the disk (it stays open for the next report).
void FinishReport(Catalogue& cat);

}  // namespace catalogue
