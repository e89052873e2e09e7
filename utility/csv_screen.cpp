// Menu item 6: the export to a CSV file.

#include <optional>
#include <string>

#include "catalogue/console/masks.h"
#include "utility/csv_export.h"
#include "utility/entry_reader.h"
#include "utility/host_files.h"
#include "utility/output_file.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {

void ExportCsvScreen(Utility& u) {
  BeginScreen(u, " EXPORT TO A CSV FILE ");
  WriteAt(u, 3, 1, "Every field of every entry of " + u.files.names.data + ", for other programs.");
  const std::optional<std::string> name = AskOutputFile(u, 5, u.files.names.catalogue, "CSV");
  if (!name) return;
  std::string csv = CsvHeader(u.loaded.labels);
  std::uint32_t rows = 0;
  ForEachEntry(u, [&](const catalogue::CatalogueEntry& entry) {
    csv += CsvRow(entry);
    ++rows;
  });
  const platform::DosNames& names = u.files.dos_names();
  WriteNewFile(names, HostPath(names, *name), std::vector<std::uint8_t>(csv.begin(), csv.end()));
  WriteAt(u, 8, 1, "Entries written:" + console::PlainNumber(rows));
  WaitForMenu(u, 10);
}

}  // namespace utility
