// ARMOMAIN, the catalogue program: takes over the terminal, runs the
// screens from the banner and the first start-up pass until the user
// leaves, then closes every file, gives the terminal back and, when the
// user chose the catalogue utilities, starts UTILITY in its place.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "catalogue/console/screen_text.h"
#include "catalogue/startup/close_everything.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "platform/curses_terminal.h"
#include "platform/dos_errors.h"
#include "platform/program_start.h"

int main() {
  std::unique_ptr<platform::CursesTerminal> terminal;
  try {
    terminal = platform::CursesTerminal::Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ARMOMAIN: %s\n", e.what());
    return 1;
  }
  console::Console con(*terminal);
  platform::DosNames names(platform::HostFileSystem(), ".");
  catalogue::Catalogue cat(con, names);

  catalogue::Next end = catalogue::Next::End();
  std::string last_word;
  int status = 0;
  try {
    catalogue::ShowBanner(cat);
    end = catalogue::RunScreens(cat, catalogue::Next::StartupPass(1));
  } catch (const console::TerminateRequested&) {
    status = platform::CursesTerminal::TerminateStatus();
  } catch (const catalogue::UnhandledError& e) {
    last_word = platform::DescribeErrorNumber(e.number);
    status = 1;
  } catch (const std::exception& e) {
    last_word = e.what();
    status = 1;
  }
  catalogue::CloseEverything(cat);
  const bool finished = status == 0 && end == catalogue::Next::End();
  terminal->Stop(finished ? console::LeaveBehindText(con.screen, 0) : std::string());
  terminal.reset();
  if (!last_word.empty()) std::fprintf(stderr, "ARMOMAIN: %s\n", last_word.c_str());
  if (status == 0 && end == catalogue::Next::HandOver()) {
    platform::StartProgram("UTILITY");
    return 1;
  }
  return status;
}
