#pragma once
// The report writers that searches and listings call: the criteria
// heading, one entry in the form the output mode selects, and the closing
// totals. The destination follows the output mode: the printer group
// prints, the disk group writes to the report file, Monitor writes nothing.
//
// Printed output keeps LineCounter, the count of lines on the current
// page, and ends a page after the entry that brings the count to its limit
// (entries are never split across pages):
//
//   form      level        heading counts  each entry counts  page ends at
//   full      COLLECTOR    12              6                  55 or more
//   full      ADVANCED     21              14                 more than 45
//   full      LICENSED     28              20                 more than 38
//   one-line  any          12, 21, 28      1                  56 or more
//
// The report file gets the same lines without page control.

#include <string_view>

#include "catalogue/files/entry_records.h"
#include "catalogue/search/report_layout.h"
#include "catalogue/state/catalogue.h"

namespace catalogue {

// The criteria heading for the start of a search. Printer group: sets
// LineCounter to the heading's count; a print job left unfinished by an
// interrupted report is ended first, so that each report is a job of its
// own. Disk group: asks for the report file first (AskReportFileName);
// LineCounter is not touched. Monitor: no heading, LineCounter 0. Esc,
// polled after the page-2 criteria, runs the start-up pass from the beginning.
void PrintReportHeader(Catalogue& cat, int mode, const CriterionTexts& criteria);

// Writes one entry: the one-line form for LinePrinter and LineDisk, the
// full form for Continuous, SingleSheet and Disk; on the printer it counts
// the lines and ends the page at the limit (PageBreak). The entry is as
// LoadEntry left it, which the caller runs first (it also shows the entry's
// page-1 values and adds to the totals). When the disk group finds no
// report file open (a search for deleted entries started before any disk
// report), the report file is asked for first, so that no report is
// written to a file that was never opened. Monitor writes nothing.
void WriteEntryReport(Catalogue& cat, int mode, const CatalogueEntry& entry);

// Ends a search's report with its totals and FinishReport: a total that is
// zero is left out; on the printer a form feed and a line end follow in
// every case; in the report file nothing follows the last total.
void WriteReportTotals(Catalogue& cat, int mode, double total_cost, double total_value);

}  // namespace catalogue
