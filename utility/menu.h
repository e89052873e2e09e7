#pragma once
// UTILITY's menu, in the look of the catalogue's main menu:
//
//   row 1      ▓▓▓ CATALOG UTILITIES ▓▓▓
//   row 3      the catalogue's name and its entry count
//   rows 4-22  the items at column 28, the highlighted one in reverse:
//                4  <1> Build / Rebuild The Indexes
//                6  <2> Index Feature [ ON  ]
//                8  <3> Field Labels
//               10  <4> Check The Catalog
//               12  <5> Valuation Report For Insurance
//               14  <6> Export To A CSV File
//               15  <I> Import From A CSV File
//               17  <7> Back Up The Catalog
//               18  <R> Restore The Catalog From A Backup
//               20  <8> Return To The Catalog
//               22  <9> Exit To DOS
//   row 23     "Select a function: " at column 30, the answer at column 48
//   row 24     once, after a load that put back an import cut short, the
//              notice saying so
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
  kRestore,
};

MenuChoice ShowMenu(Utility& u);

}  // namespace utility
