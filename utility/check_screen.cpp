// Menu item 4: checks the catalogue and lists what is wrong, a screenful
// at a time.

#include "catalogue/console/masks.h"
#include "utility/catalogue_check.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"
#include "utility/screen_parts.h"
#include "utility/screens.h"

namespace utility {
namespace {

constexpr int kFirstRow = 5;
constexpr int kLastRow = 21;

}  // namespace

void CheckCatalogueScreen(Utility& u) {
  BeginScreen(u, " CHECK THE CATALOG ");
  WriteAt(u, 3, 1, "Checking " + u.files.names.data + " and its index files...");
  u.screen.Present();
  OpenDataRecords(u);
  const CheckReport report = CheckCatalogue(
      u.files.dos_names(), CheckedCatalogue{&u.files.data(), u.files.names.data,
                                            u.loaded.entry_count, u.loaded.chain_tail,
                                            CurrentIndexNames(u)});
  WriteAt(u, 3, 1,
          "Records:" + console::PlainNumber(report.records) + "  Entries:" +
              console::PlainNumber(report.entries) + "  Deleted:" +
              console::PlainNumber(report.deleted) + "         ");
  int row = kFirstRow;
  for (const std::string& line : report.problems) {
    if (row > kLastRow) {
      WriteAt(u, 23, 1, "Push any key for more... ");
      // Esc (or F10) leaves the list for the menu; any other key turns the page.
      if (WaitKey(u) == console::KeyEsc) return;
      BeginScreen(u, " CHECK THE CATALOG ");
      row = kFirstRow;
    }
    WriteAt(u, row++, 1, line.substr(0, 80));
  }
  WriteAt(u, 23, 1,
          report.problems.empty() ? "NOTHING IS WRONG."
                                  : "PROBLEMS FOUND:" + console::PlainNumber(static_cast<double>(
                                                            report.problems.size())));
  WaitForMenu(u, 24);
}

}  // namespace utility
