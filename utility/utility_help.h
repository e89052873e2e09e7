/*
 * Joins the program name, the usage text of the command line and a long prose body into one
 * ProgramHelp. The body is made of literals written here, with pieces from the platform and
 * catalogue headers spliced in between, so that entries from both run on in the same lists. It is
 * fixed text: the file names, limits and exit statuses in it are not taken from constants, so a
 * change to one of them has to be repeated here by hand.
 */
#pragma once
// What `UTILITY --help` prints.

#include <string>

#include "catalogue/files/files_help.h"
#include "platform/command_line.h"
#include "utility/command_line.h"

namespace utility {

// Each call builds the strings anew. The function is inline because its body stands in a header,
// which several sources may include without clashing definitions.
inline platform::ProgramHelp UtilityHelp() {
  // The braces fill ProgramHelp by position, so the order of name, usage and body matters. The
  // first literal is wrapped in std::string so that + joins text, and each later piece is appended
  // to that string. The literals after kFilesEnvironmentHelp and kCatalogueFilesHelp begin
  // straight with an indented entry, so those two pieces must end in a line break of their own.
  return {"UTILITY", std::string(UsageText()),
          std::string("The ARMOTHEK catalogue utilities on the catalogue named in GUNCAT.KSV of\n"
                      "the data folder: the folder --data names, else $ARMOTHEK_DATA, else the\n"
                      "current folder when it holds a catalogue, else the default data folder\n"
                      "($XDG_DATA_HOME/armothek or ~/.local/share/armothek). Without a command,\n"
                      "a menu in an 80x25 terminal:\n"
                      "rebuild the indexes, turn the index feature on or off, set the field\n"
                      "labels, check and repair the catalogue, write a valuation report (text\n"
                      "or PDF), export to CSV and import from it, back up and restore. Started\n"
                      "from main-menu item 4 of ARMOMAIN, it returns there; started on its own,\n"
                      "it ends. A command does one job without the screen and prints plain\n"
                      "UTF-8 lines, failures on standard error.\n"
                      "\n"
                      "Environment:\n"
                      "  ARMOTHEK_DATA        the data folder, unless --data names one\n") +
              platform::kTerminalEnvironmentHelp + platform::kFilesEnvironmentHelp +
              "  LC_ALL, LC_PAPER, LANG\n"
              "                       the PDF report's paper, the first one set deciding:\n"
              "                       Letter for a country that uses it (en_US.UTF-8,\n"
              "                       fr_CA, es_MX ...), else A4\n"
              "  LC_ALL, LC_MONETARY, LC_TIME, LANG\n"
              "                       the PDF report's currency and date form; a locale\n"
              "                       that names none gives $ and 2026-12-31\n"
              "\n" + catalogue::kCatalogueFilesHelp +
              "  GUNS.PIC/            the pictures of the entries: 12.jpg, 12-2.png ...\n"
              "                       (photo-add, photo-list, photo-remove); deleting an\n"
              "                       entry leaves its pictures\n"
              "  GUNS.INS             the PDF report's declaration, a detail a line:\n"
              "                       OWNER:, ADDRESS:, POLICY:, BASIS:, CURRENCY:\n"
              "  GUNS.TMP             while a report of a large catalogue is written: its\n"
              "                       entries in sorted runs\n"
              "  YYYYMMDD.NNN/        the backups (the last ten of each place are kept)\n"
              "  GUNS.IMP             only while an import runs: how the files were before it,\n"
              "                       to put back an import cut short; never delete it\n"
              "  RESTORE.JNL, *.RESTORE\n"
              "                       a restore under way: its journal and the backup's copies\n"
              "\n"
              "Exit status of the menu: 0 when left from the menu, 1 when the terminal\n"
              "cannot be used or a failure ended the program, 130 after Ctrl-C, 143 after\n"
              "SIGTERM, 129 after SIGHUP (the window closed), 2 for bad usage.\n"};
}

}  // namespace utility
