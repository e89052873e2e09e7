#pragma once
// The jobs of UTILITY's command line (command_line.h), each the function
// its menu item runs, with plain lines instead of the screen: results in
// UTF-8 on `out`, failures on `err`: "UTILITY <command>: <file>: <what is
// wrong> (ERROR CODE n)" for a failure that concerns a file, else
// "UTILITY <command>: ERROR CODE n: <message> (<the system's reason>)".
//
// The catalogue must be there: a command whose catalogue has no data file
// says so and creates nothing.

#include <ostream>

#include "utility/command_line.h"
#include "utility/utility.h"

namespace utility {

// The exit status: 0 done, 1 the work failed or the check found problems.
int RunCommand(const Command& command, Session& s, std::ostream& out, std::ostream& err);

}  // namespace utility
