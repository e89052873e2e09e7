// Menu item 6: the export to a CSV file.

#include <optional>
#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/files/host_files.h"
#include "utility/csv_export.h"
#include "utility/output_file.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {

void ExportCsvScreen(Utility& u) {
  BeginScreen(u, " EXPORT TO A CSV FILE ");
  WriteAt(u, 3, 1, "Every field of every entry of " + u.files.names.data + ", for other programs.");
  const std::optional<ChosenFile> file = AskOutputFile(u, 5, u.files.names.catalogue, "CSV");
  // When no file was chosen, the screen is left at once and no export is made. Otherwise ExportCsv
  // has returned before the count is shown, so the number on the screen is the one it gave back.
  if (!file) return;
  const CsvExport written = ExportCsv(u, file->host);
  WriteAt(u, 8, 1, "Entries written:" + console::PlainNumber(written.entries));
  WaitForMenu(u, 10);
}

}  // namespace utility
