/*
 * Looks TERM up in terminfo and returns a reason if it is unset, unknown or lacks cursor
 * addressing.
 */
#include "platform/terminal_type.h"

#include <unistd.h>

#include <cstdlib>

#define NCURSES_NOMACROS
#include <ncurses.h>
#include <term.h>

namespace platform {

std::string TerminalTypeProblem() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return "TERM is not set (set it to the terminal's type, such as xterm)";
  }
  int error = 0;
  // With an error pointer passed, setupterm returns on failure instead of printing a message and
  // exiting.
  if (setupterm(term, STDOUT_FILENO, &error) != OK) {
    return std::string("unknown terminal type '") + term + "' (set TERM to the terminal's type)";
  }
  const char* place = tigetstr("cup");
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  const bool can_place = place != nullptr && place != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!can_place) {
    return std::string("the terminal type '") + term + "' cannot place the cursor";
  }
  return {};
}

}  // namespace platform
