#include "utility/run.h"

#include <new>

#include "platform/dos_errors.h"
#include "utility/error_screen.h"
#include "utility/load_catalogue.h"
#include "utility/lock_screen.h"
#include "utility/menu.h"
#include "utility/screens.h"

namespace utility {
namespace {

// Runs one menu item; true when the user chose to leave.
bool RunItem(Utility& u, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::kRebuildIndexes: RebuildIndexesScreen(u); break;
    case MenuChoice::kIndexSwitch: IndexSwitchScreen(u); break;
    case MenuChoice::kFieldLabels: FieldLabelsScreen(u); break;
    case MenuChoice::kCheckCatalogue: CheckCatalogueScreen(u); break;
    case MenuChoice::kValuationReport: ValuationReportScreen(u); break;
    case MenuChoice::kExportCsv: ExportCsvScreen(u); break;
    case MenuChoice::kImportCsv: ImportCsvScreen(u); break;
    case MenuChoice::kBackup: BackupScreen(u); break;
    case MenuChoice::kRestore: RestoreScreen(u); break;
    case MenuChoice::kReturnToCatalogue:
    case MenuChoice::kExitToDos: return true;
  }
  return false;
}

// The colours of the settings, for the menu and for the screen of a
// catalogue in use alike.
void UseCatalogueColors(Utility& u) { u.screen.LoadColorPair(u.loaded.colors.fore, u.loaded.colors.back); }

}  // namespace

Leave RunUtility(Utility& u) {
  for (;;) {
    try {
      LoadCatalogue(u);
      UseCatalogueColors(u);
    } catch (const CatalogueUnavailable& e) {
      UseCatalogueColors(u);
      if (CatalogueUnavailableScreen(u, e.attempt)) continue;
      return u.loaded.started_from_catalogue ? Leave::kToCatalogue : Leave::kToDos;
    } catch (const platform::DosError& e) {
      // Without its settings and control file there is no catalogue to work
      // on; the catalogue program's own recovery takes over from here.
      ShowErrorScreen(u, e);
      u.files.CloseAll();
      return u.loaded.started_from_catalogue ? Leave::kToCatalogue : Leave::kToDos;
    }
    const MenuChoice choice = ShowMenu(u);
    try {
      if (RunItem(u, choice)) {
        if (choice != MenuChoice::kReturnToCatalogue) {
          u.files.CloseAll();
          return Leave::kToDos;
        }
        // The catalogue program reads the name of the catalogue it is
        // handed from the settings file.
        KeepHeldCatalogueNamed(u);
        u.files.CloseAll();
        return Leave::kToCatalogue;
      }
    } catch (const platform::DosError& e) {
      ShowErrorScreen(u, e);
    } catch (const std::bad_alloc&) {
      // A limit on the process's memory ends the item, not the program.
      ShowErrorScreen(u, platform::DosError(platform::kErrOutOfMemory));
    }
    u.files.CloseAll();
  }
}

}  // namespace utility
