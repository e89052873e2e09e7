#include "catalogue/startup/catalogue_name.h"

#include <string>

#include "catalogue/console/masks.h"
#include "catalogue/files/settings_file.h"

namespace catalogue {

Next ChangeCatalogueName(Catalogue& cat) {
  console::Screen& s = cat.screen;
  s.ClearPage();
  for (;;) {
    s.WriteLine("Current Filename: " + cat.files.names.catalogue);
    s.WriteLine();
    s.WriteText("Enter drive and file name to use: ");
    std::string entry = cat.keys.ReadLine();
    if (entry == "\x1b") {
      // The menu works on the catalogue in force; when none is (its lock
      // was refused, or a failure came before it was taken), the start-up
      // pass tries again.
      if (cat.lock.Covers(cat.files.names.data)) return Next::Screen(Step::kMainMenu);
      return Next::Startup(StartupFrom::kBeginning);
    }
    if (entry.empty()) entry = "GUNS";

    s.WriteLine();  // the Enter ends the typed line
    s.WriteLine();
    s.WriteText("SAVING NEW NAME... ");
    if (CatalogueNameLengthFits(entry)) {
      s.WriteText("LENGTH " + console::PlainNumber(static_cast<double>(entry.size())) +
                  " VERIFY " + entry + "  ");
      if (CatalogueNameCharactersPass(entry)) {
        cat.files.OpenSettings();
        WriteDataFileName(cat.files, entry + ".DAT");
        return Next::Startup(StartupFrom::kBeginning);
      }
    }
    s.WriteLine();
    s.WriteLine("INVALID FILENAME. ENTER ANOTHER FILENAME.");
    s.WriteLine();
  }
}

}  // namespace catalogue
