/*
 * Puts together the name, usage line and help text of the title program, and holds the one flag
 * that the program both accepts itself and hands on to its successor.
 */
#pragma once
// What `title --help` prints.

#include <string>
#include <string_view>

#include "platform/command_line.h"

namespace title {

// Passed on to ARMOMAIN.
inline constexpr std::string_view kReadOnlyFlag = "--read-only";

// Wrapping the first literal in std::string makes the + signs join text. The twelve seconds and
// the exit statuses are plain words here, so a change to the wait in TitleWait has to be repeated
// by hand.
inline platform::ProgramHelp TitleHelp() {
  return {"title", "usage: title [--read-only | --help | --version]\n",
          std::string("Shows the ARMOTHEK title screen for about twelve seconds or until a key,\n"
                      "then starts ARMOMAIN, the catalogue program, from its own folder, in the\n"
                      "current folder (with --read-only, ARMOMAIN --read-only). The armothek\n"
                      "command starts it in the data folder.\n"
                      "\n"
                      "Environment:\n") +
              platform::kTerminalEnvironmentHelp +
              "  and those of ARMOMAIN (ARMOMAIN --help)\n"
              "\n"
              "Files: none of its own; ARMOMAIN works on the catalogue of the current\n"
              "folder (see ARMOMAIN --help).\n"
              "\n"
              "Exit status: that of ARMOMAIN, which takes its place; 1 when the terminal\n"
              "cannot be used or ARMOMAIN cannot be started, 130 after Ctrl-C, 143 after\n"
              "SIGTERM, 129 after SIGHUP (the window closed), 2 for bad usage.\n"};
}

}  // namespace title
