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
    if (entry == "\x1b") return Next::Screen(Step::kMainMenu);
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
