#pragma once
// Whether the terminal named by TERM can show the program's screens: it
// must be known to terminfo and able to place the cursor anywhere. Asked
// before curses takes the terminal, whose own failure would end the
// process with a message of its own.

#include <string>

namespace platform {

// Empty when the terminal can be used; otherwise one line saying why not.
std::string TerminalTypeProblem();

}  // namespace platform
