/*
 * Drops two typed-ahead keys and writes the heading rows of a failure report, leaving the cursor
 * below them for the caller's own message.
 */
#include "catalogue/errors/error_report.h"

#include <string>

#include "catalogue/console/masks.h"

namespace catalogue {

void DiscardPendingKeys(Catalogue& cat) {
  cat.keys.DiscardKey();
  cat.keys.DiscardKey();
}

void WriteGeneralReport(Catalogue& cat, int number) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  s.WriteLine("AN ERROR HAS BEEN DETECTED");
  s.WriteLine();
  s.WriteLine("ERROR CODE: " + console::PlainNumber(number));
}

}  // namespace catalogue
