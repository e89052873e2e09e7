#pragma once
// The screens behind UTILITY's menu items. Each runs until the user is done
// and returns to the menu; failures of the disk or the printer are thrown as
// DosError and reported by the caller (error_screen.h).

#include "utility/utility.h"

namespace utility {

void RebuildIndexesScreen(Utility& u);
void IndexSwitchScreen(Utility& u);
void FieldLabelsScreen(Utility& u);
void CheckCatalogueScreen(Utility& u);
void ValuationReportScreen(Utility& u);
void ExportCsvScreen(Utility& u);
void ImportCsvScreen(Utility& u);
void BackupScreen(Utility& u);
void RestoreScreen(Utility& u);

}  // namespace utility
