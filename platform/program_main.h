#pragma once
// The frame that every program of the suite runs in: the real terminal
// taken over, the program's run, the terminal given back, the last word of
// a failure on standard error, and the hand-over to the next program.

#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "platform/terminal_backend.h"

namespace platform {

// How a program's run ended, told by the run itself.
struct ProgramEnd {
  int status = 0;            // the exit status
  std::string leave_behind;  // the text left on the terminal once given back
  std::string next_program;  // started in this program's place, when named
  std::vector<std::string> next_arguments;  // and its arguments
};

using ProgramRun = std::function<ProgramEnd(TerminalBackend&)>;

// Starts the real terminal and runs `run` on it. The run closes its files
// on every way out, also when an exception leaves it. Interrupted ends the
// program with the usual status of the signal that asked for the end
// (Ctrl-C 130, SIGTERM 143, SIGHUP 129) and no message. A terminal that
// cannot be taken over, and any other exception out of the run, end the
// program with status 1 and "<name>: <what()>" on standard error, written
// after the terminal is given back. When the run names a next program,
// that program is started in this one's place; when it cannot be, the
// program ends with status 1.
int RunProgram(std::string_view name, const ProgramRun& run);

}  // namespace platform
