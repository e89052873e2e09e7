#pragma once
// The one error handler of the catalogue program. Every file, disk, display
// and printer failure interrupts the running screen and arrives here with
// its error number; the handler says what happened in plain words, waits
// for the user and names where the program goes on:
//
//   5            single-page mode and the start-up pass after its page
//                set-up; the second time, the general report
//   25           printer fault report, then the final prompt
//   27           out of paper (printing that did not go through the
//                paper-recovering printer): general report, start-over wait
//   53           the data file name becomes GUNS.DAT (at most 12 times
//                before the menu is seen again), start-up from the page set-up
//   61           disk-full report over rows 1 to 6, then the final prompt
//   64, 75, 76   the file or drive does not exist: Esc ends the program,
//                any other key opens the catalogue name screen
//   70, 72       write-protect or media message, then the start-over wait
//   71           the disk-not-ready screen
//   any other    general report, then the start-over wait
//
// The start-over wait (row 16) ends the program on Esc and otherwise repeats
// the start-up pass from the beginning; the final prompt takes any key, Esc too.

#include <string_view>

#include "catalogue/state/catalogue.h"
#include "catalogue/state/next.h"

namespace catalogue {

// `reason` is the system's own account of the failure where the platform
// gave one; the printer fault report shows it on row 9, below its prompt.
// `refusal` names a file refused because it is a link ("REFUSED: GUN.DOC:
// it is a symbolic link"), which the file-or-drive screen shows on its
// row 5, since no DOS message tells of one.
Next ErrorHandler(Catalogue& cat, int number, std::string_view reason = {},
                  std::string_view refusal = {});

// "DATA DISK NOT READY.": F1 goes to the catalogue name screen, Esc (or
// F10) leaves the program through its closing screen; other keys are
// ignored.
Next DiskNotReadyScreen(Catalogue& cat);

}  // namespace catalogue
