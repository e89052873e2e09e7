#pragma once
// Where search results and listings go. The search screen cycles the mode
// with F2 in the order 1 to 6; every part that branches on the destination
// tests the printer group {2, 3, 5} and the disk group {4, 6}, and treats 1
// as the screen.

#include <cstdint>

namespace catalogue {

enum OutputMode : int {
  Monitor = 1,      // each match shown in the entry form
  Continuous = 2,   // printer, continuous paper, full form
  SingleSheet = 3,  // printer, single sheets, full form
  Disk = 4,         // report file, full form
  LinePrinter = 5,  // printer, one line per entry
  LineDisk = 6,     // report file, one line per entry
};

constexpr bool IsPrinterGroup(int mode) {
  return mode == Continuous || mode == SingleSheet || mode == LinePrinter;
}
constexpr bool IsDiskGroup(int mode) { return mode == Disk || mode == LineDisk; }
constexpr bool IsOneLineForm(int mode) { return mode == LinePrinter || mode == LineDisk; }

// The two places a report is written to; they differ in a few spaces and
// in the page control, which only the printer has.
enum class Destination { kPrinter, kReportFile };

}  // namespace catalogue
