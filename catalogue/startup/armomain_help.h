/*
 * Builds the name, usage line and help text that main passes to platform::CheckOnlyFlag, which can
 * end the run with an exit status before any terminal or catalogue is opened.
 */
#pragma once
// What `ARMOMAIN --help` prints.

#include <string>

#include "catalogue/files/files_help.h"
#include "platform/command_line.h"

namespace catalogue {

// Inline because the body sits in a header, so several sources may include it without clashing at
// link time. The text is put together on every start, since main passes it as an argument even
// when no help is asked for.
inline platform::ProgramHelp ArmomainHelp() {
  // The first literal is wrapped in std::string so that each + joins onto a string; two bare
  // literals cannot be added. The wording repeats facts kept elsewhere: the flag's spelling in
  // main, item 4 of the main menu, F3 on the lock screen. A change there needs one here.
  return {"ARMOMAIN", "usage: ARMOMAIN [--read-only | --help | --version]\n",
          std::string("The ARMOTHEK catalogue program: the main menu, making and editing\n"
                      "entries, searches, listings and reports, in an 80x25 terminal, on the\n"
                      "catalogue of the current folder (created when missing). Usually started\n"
                      "by title through the armothek command; main-menu item 4 starts UTILITY.\n"
                      "One program at a time writes a catalogue. With --read-only (or F3 on the\n"
                      "\"CATALOG IN USE.\" screen) it only reads, beside the program that writes:\n"
                      "browsing, searches, listings and reports work on a copy taken between\n"
                      "two of the writer's saves, taken again at each search and each entry\n"
                      "asked for by number; every key that would store anything is refused,\n"
                      "and nothing of the catalogue is created, changed or locked.\n"
                      "\n"
                      "Environment:\n") +
              platform::kTerminalEnvironmentHelp + platform::kFilesEnvironmentHelp +
              "  ARMOTHEK_REPORT_CHARSET\n"
              "                       utf-8: report files in UTF-8 (unset: code page 437)\n"
              "\n" + kCatalogueFilesHelp +
              "  GUN.DOC              the default report file\n"
              "\n"
              "Exit status: 0 when left from the main menu, 1 when the terminal cannot be\n"
              "used or a failure ended the program, 130 after Ctrl-C, 143 after SIGTERM,\n"
              "129 after SIGHUP (the window closed), 2 for bad usage. Esc at an error\n"
              "prompt (\"Push any key to start over... \" or \"... to change filename... \")\n"
              "ends it with status 0: the user chose to leave.\n"};
}

}  // namespace catalogue
