// UTILITY, the catalogue's maintenance program. With a command on its
// command line it does that job without the terminal and ends with its
// status (command_line.h). Without one it runs the menu until the user
// leaves, flushes and closes its files and either has the catalogue
// program started in its place, handing it the catalogue's lock, or ends.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/console/screen_text.h"
#include "platform/command_line.h"
#include "platform/program_main.h"
#include "platform/sectioned_file_system.h"
#include "platform/utf8_lines.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/run.h"
#include "utility/utility_help.h"

namespace {

platform::ProgramEnd RunMenu(platform::TerminalBackend& terminal, const platform::DosNames& names,
                             platform::SectionedFileSystem& files) {
  console::Console con(terminal);
  utility::Utility u(con, names);
  catalogue::GuardWrites(files, u.lock);
  con.keys.before_read = [&files] { files.EndSection(); };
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

// The menu or the command, on the catalogue files of the current folder:
// the one place where UTILITY starts to work on them, either way.
int RunOnCatalogue(const utility::CommandLine& line) {
  platform::SectionedFileSystem files(platform::HostFileSystem());
  platform::DosNames names(files, ".");
  if (line.kind == utility::CommandLine::kCommand) {
    utility::Session s(names);
    catalogue::GuardWrites(files, s.lock);
    platform::Utf8Lines out(std::cout);
    platform::Utf8Lines err(std::cerr);
    return utility::RunCommand(line.command, s, out, err);
  }
  return platform::RunProgram("UTILITY", [&](platform::TerminalBackend& terminal) {
    return RunMenu(terminal, names, files);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const platform::ProgramHelp help = utility::UtilityHelp();
  if (std::optional<int> answered = platform::AnswerHelpOrVersion(argc, argv, help)) return *answered;
  const utility::CommandLine line =
      utility::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.kind == utility::CommandLine::kBadUsage) return platform::BadUsage(help, line.problem);
  return RunOnCatalogue(line);
}
