#pragma once
// What `UTILITY --help` prints.

#include <string>

#include "catalogue/files/files_help.h"
#include "platform/command_line.h"

namespace utility {

inline platform::ProgramHelp UtilityHelp() {
  return {"UTILITY", "usage: UTILITY [--help | --version]\n",
          std::string("The ARMOTHEK catalogue utilities, in an 80x25 terminal, on the catalogue\n"
                      "named in GUNCAT.KSV of the current folder: rebuild the indexes, turn the\n"
                      "index feature on or off, set the field labels, check the catalogue, write\n"
                      "a valuation report, export to CSV, back up. Started from main-menu item 4\n"
                      "of ARMOMAIN, it returns there; started on its own, it ends.\n"
                      "\n"
                      "Environment:\n") +
              platform::kPlatformEnvironmentHelp + "\n" + catalogue::kCatalogueFilesHelp +
              "  YYYYMMDD.NNN/        the backups (the last ten of each place are kept)\n"
              "\n"
              "Exit status: 0 when left from the menu, 1 when the terminal cannot be used\n"
              "or a failure ended the program, 130 after Ctrl-C, 2 for bad usage.\n"};
}

}  // namespace utility
