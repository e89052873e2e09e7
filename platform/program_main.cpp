/*
 * Runs one program between taking the terminal over and giving it back, and turns its result or
 * exception into an exit status. An exception's text waits in last_word, because the terminal must
 * be restored before it is printed.
 */
#include "platform/program_main.h"

#include <cstdio>
#include <memory>

#include "platform/curses_terminal.h"
#include "platform/program_start.h"
#include "platform/terminal_signals.h"

namespace platform {

int RunProgram(std::string_view name, const ProgramRun& run) {
  const std::string program(name);
  std::unique_ptr<CursesTerminal> terminal;
  try {
    terminal = CursesTerminal::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
    return 1;
  }

  ProgramEnd end;
  std::string last_word;
  try {
    end = run(*terminal);
  } catch (const Interrupted&) {
    end = {TerminateStatus(), {}, {}, {}};
  } catch (const std::exception& e) {
    last_word = e.what();
    end = {1, {}, {}, {}};
  }
  terminal->Stop(end.leave_behind);
  // Destroyed before the hand-over, because a successful exec runs no destructors.
  terminal.reset();
  if (!last_word.empty()) std::fprintf(stderr, "%s: %s\n", program.c_str(), last_word.c_str());
  if (!end.next_program.empty()) {
    StartProgram(end.next_program, end.next_arguments);
    return 1;
  }
  return end.status;
}

}  // namespace platform
