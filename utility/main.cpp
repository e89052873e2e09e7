// UTILITY, the catalogue's maintenance program. With a command on its
// command line it does that job without the terminal and ends with its
// status (command_line.h). Without one it runs the menu until the user
// leaves, closes its files and either has the catalogue program started in
// its place or ends.

#include <iostream>
#include <string>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "platform/program_main.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/run.h"

namespace {

constexpr int kBadUsage = 2;

platform::ProgramEnd RunMaintenance(platform::TerminalBackend& terminal) {
  console::Console con(terminal);
  platform::DosNames names(platform::HostFileSystem(), ".");
  utility::Utility u(con, names);

  utility::Leave leave = utility::Leave::kToDos;
  try {
    leave = utility::RunUtility(u);
  } catch (...) {
    u.files.CloseAll();
    throw;
  }
  u.files.CloseAll();
  if (leave == utility::Leave::kToCatalogue) return {0, {}, "ARMOMAIN"};
  con.screen.SetPages(0, 0);
  con.screen.UseNormalStyle();
  con.screen.ClearPage();
  con.screen.WriteLine("CATALOG UTILITIES   Finished");
  return {0, console::LeaveBehindText(con.screen, 0), {}};
}

}  // namespace

int main(int argc, char** argv) {
  const utility::CommandLine line =
      utility::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.kind) {
    case utility::CommandLine::kBadUsage:
      std::cerr << "UTILITY: " << line.problem << '\n' << utility::UsageText();
      return kBadUsage;
    case utility::CommandLine::kCommand: {
      platform::DosNames names(platform::HostFileSystem(), ".");
      utility::Session s(names);
      return utility::RunCommand(line.command, s, std::cout, std::cerr);
    }
    case utility::CommandLine::kMenu: break;
  }
  return platform::RunProgram("UTILITY", RunMaintenance);
}
