// The title program: shows the title screen for about twelve seconds or
// until a key, gives the terminal back and starts ARMOMAIN in its place.
// If ARMOMAIN cannot be started, the message for a missing program is the
// only report.

#include <cstdio>
#include <exception>
#include <memory>

#include "catalogue/console/keyboard.h"
#include "platform/clock.h"
#include "platform/curses_terminal.h"
#include "platform/program_start.h"
#include "title/title_screen.h"

int main() {
  std::unique_ptr<platform::CursesTerminal> terminal;
  try {
    terminal = platform::CursesTerminal::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "title: %s\n", e.what());
    return 1;
  }
  console::Console con(*terminal);
  try {
    title::DrawTitleScreen(con.screen);
    title::TitleWait(con.keys, platform::SystemClock());
  } catch (const console::TerminateRequested&) {
    terminal->Stop({});
    return platform::CursesTerminal::TerminateStatus();
  }
  terminal->Stop({});
  terminal.reset();
  platform::StartProgram("ARMOMAIN");
  return 1;
}
