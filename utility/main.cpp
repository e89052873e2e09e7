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
#include "platform/data_folder.h"
#include "platform/dos_errors.h"
#include "platform/program_main.h"
#include "platform/redirected_file_system.h"
#include "platform/sectioned_file_system.h"
#include "platform/utf8_lines.h"
#include "utility/command_line.h"
#include "utility/commands.h"
#include "utility/data_folder.h"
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
    return {0, {}, "ARMOMAIN", {}};
  }
  con.screen.SetPages(0, 0);
  con.screen.UseNormalStyle();
  con.screen.ClearPage();
  con.screen.WriteLine("CATALOG UTILITIES   Finished");
  return {0, console::LeaveBehindText(con.screen, 0), {}, {}};
}

// The menu or the command, on the catalogue files of the data folder: the
// one place where UTILITY starts to work on them, either way. A command
// works on the folder by its path, its own file named as typed; the menu
// makes the folder its current one (and makes it when it is missing, as
// the armothek command does), so that what the user types at its prompts
// and the catalogue program it returns to are both in the data folder. A
// command that only reads works on a copy of the catalogue, beside a
// program that may hold it; the others and the menu write in sections of
// the catalogue's lock.
int RunOnCatalogue(utility::CommandLine line) {
  platform::FileSystem& fs = platform::HostFileSystem();
  const utility::DataFolder data = utility::ChooseDataFolder(
      utility::ProcessFolderChoices(line.data_folder, line.command.catalogue), fs);
  if (data.path.empty()) {
    std::cerr << "UTILITY: no data folder: HOME is not set; set ARMOTHEK_DATA or give --data DIR\n";
    return 1;
  }
  if (line.kind == utility::CommandLine::kCommand) {
    // A file of this system named on the command line is whole in every
    // message; photo-remove's is a name in the picture folder.
    if (!line.command.file.empty() && line.command.name != utility::CommandName::kPhotoRemove) {
      line.command.file = platform::AbsolutePath(line.command.file);
    }
    platform::Utf8Lines out(std::cout);
    platform::Utf8Lines err(std::cerr);
    if (utility::ReadsOnly(line.command)) {
      platform::RedirectedFileSystem copies(fs);
      platform::DosNames names(copies, data.path);
      utility::Session s(names);
      s.folder_source = utility::SourceWords(data.source);
      catalogue::CatalogueSnapshot snapshot(copies);
      s.snapshot = &snapshot;
      return utility::RunCommand(line.command, s, out, err);
    }
    platform::SectionedFileSystem files(fs);
    platform::DosNames names(files, data.path);
    utility::Session s(names);
    s.folder_source = utility::SourceWords(data.source);
    catalogue::GuardWrites(files, s.lock);
    return utility::RunCommand(line.command, s, out, err);
  }
  int err = utility::MakeFolders(fs, data.path);
  if (err == 0) err = platform::EnterFolder(data.path);
  if (err != 0) {
    std::cerr << "UTILITY: " << data.path << " (" << utility::SourceWords(data.source)
              << "): " << platform::PlainWords(platform::ErrorFromErrno(err, true, data.path)) << "\n";
    return 1;
  }
  platform::SectionedFileSystem files(fs);
  platform::DosNames names(files, ".");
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
