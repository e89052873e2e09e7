// UTILITY, the catalogue's maintenance program: takes over the terminal,
// runs the menu until the user leaves, gives the terminal back and either
// starts the catalogue program in its place or ends.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "catalogue/console/screen_text.h"
#include "platform/curses_terminal.h"
#include "platform/program_start.h"
#include "utility/run.h"

int main() {
  std::unique_ptr<platform::CursesTerminal> terminal;
  try {
    terminal = platform::CursesTerminal::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "UTILITY: %s\n", e.what());
    return 1;
  }
  console::Console con(*terminal);
  platform::DosNames names(platform::HostFileSystem(), ".");
  utility::Utility u(con, names);

  utility::Leave leave = utility::Leave::kToDos;
  std::string last_word;
  int status = 0;
  try {
    leave = utility::RunUtility(u);
  } catch (const console::TerminateRequested&) {
    status = platform::CursesTerminal::TerminateStatus();
  } catch (const std::exception& e) {
    last_word = e.what();
    status = 1;
  }
  u.files.CloseAll();
  if (status == 0 && leave == utility::Leave::kToDos) {
    con.screen.SetPages(0, 0);
    con.screen.UseNormalStyle();
    con.screen.ClearPage();
    con.screen.WriteLine("CATALOG UTILITIES   Finished");
  }
  terminal->Stop(status == 0 && leave == utility::Leave::kToDos
                     ? console::LeaveBehindText(con.screen, 0)
                     : std::string());
  terminal.reset();
  if (!last_word.empty()) std::fprintf(stderr, "UTILITY: %s\n", last_word.c_str());
  if (status == 0 && leave == utility::Leave::kToCatalogue) {
    platform::StartProgram("ARMOMAIN");
    return 1;
  }
  return status;
}
