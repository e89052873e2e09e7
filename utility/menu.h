#pragma once
// UTILITY's menu, in the look of the catalogue's main menu:
//
//   row 1      ▓▓▓ CATALOG UTILITIES ▓▓▓
//   row 3      the catalogue's name and its entry count
//   rows 4-22  the items at column 28, row 4 + 2 x (position - 1), the highlighted one in reverse
//   row 23     "Select a function: " at column 30, the answer at column 48
//   row 25     " F10 - CATALOG " (or " F10 - DOS " when UTILITY was started
//              on its own), " INDEX [ ON  ] " in reverse
//
// Up and Down move the highlight (wrapping), Enter runs the highlighted
// item, the item's digit (or letter, in either case) runs it directly, Esc or F10 leave: back to the
// catalogue program when it started UTILITY, else to the shell.

#include "utility/utility.h"

namespace utility {

enum class MenuChoice {
  kRebuildIndexes = 1,
  kIndexSwitch,
  kFieldLabels,
  kCheckCatalogue,
  kValuationReport,
  kExportCsv,
  kBackup,
  kReturnToCatalogue = 8,
  kExitToDos = 9,
  kImportCsv,
};

MenuChoice ShowMenu(Utility& u);

}  // namespace utility
