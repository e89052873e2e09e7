// UTILITY, the catalogue's maintenance program: runs the menu until the
// user leaves, flushes and closes its files and either has the catalogue
// program started in its place, handing it the catalogue's lock, or ends.

#include "catalogue/console/screen_text.h"
#include "platform/program_main.h"
#include "utility/run.h"

namespace {

platform::ProgramEnd RunMaintenance(platform::TerminalBackend& terminal) {
  console::Console con(terminal);
  platform::DosNames names(platform::HostFileSystem(), ".");
  utility::Utility u(con, names);
  u.lock.TakeOverHandedOn();

  utility::Leave leave = utility::Leave::kToDos;
  try {
    leave = utility::RunUtility(u);
  } catch (...) {
    u.files.FlushAndCloseAll();
    throw;
  }
  u.files.FlushAndCloseAll();
  if (leave == utility::Leave::kToCatalogue) {
    u.lock.HandOnAtStart();  // the catalogue program goes on with the catalogue locked
    return {0, {}, "ARMOMAIN"};
  }
  con.screen.SetPages(0, 0);
  con.screen.UseNormalStyle();
  con.screen.ClearPage();
  con.screen.WriteLine("CATALOG UTILITIES   Finished");
  return {0, console::LeaveBehindText(con.screen, 0), {}};
}

}  // namespace

int main() { return platform::RunProgram("UTILITY", RunMaintenance); }
