// ARMOMAIN, the catalogue program: runs the screens from the banner and the
// first start-up pass until the user leaves, closes every file and, when
// the user chose the catalogue utilities, has UTILITY started in its place,
// handing it the catalogue's lock.

#include <optional>
#include <string>

#include "catalogue/console/screen_text.h"
#include "catalogue/startup/armomain_help.h"
#include "catalogue/startup/close_everything.h"
#include "catalogue/startup/startup_pass.h"
#include "catalogue/startup/trampoline.h"
#include "catalogue/startup/lock_catalogue.h"
#include "platform/program_main.h"
#include "platform/redirected_file_system.h"
#include "platform/sectioned_file_system.h"
#include "platform/system_printer.h"

namespace {

platform::ProgramEnd RunCatalogue(platform::TerminalBackend& terminal, bool read_only) {
  console::Console con(terminal);
  // A read-only run has the catalogue's names stand for its copy's files.
  platform::RedirectedFileSystem copies(platform::HostFileSystem());
  platform::SectionedFileSystem files(copies);
  platform::DosNames names(files, ".");
  catalogue::Catalogue cat(con, names);
  catalogue::CatalogueSnapshot snapshot(copies);
  cat.copy = &snapshot;
  catalogue::GuardWrites(files, cat.lock);
  con.keys.before_read = [&files] { files.EndSection(); };
  cat.lock.TakeOverHandedOn();
  if (read_only) catalogue::ReadOnlyFromNowOn(cat);
  cat.reports.printer = platform::SystemPrinter::FromEnvironment(platform::TextCharset::kCodePage437);
  cat.reports.file.set_charset(platform::ReportFile::CharsetOfEnvironment());

  catalogue::Next end;
  try {
    catalogue::ShowBanner(cat);
    end = catalogue::RunScreens(cat, catalogue::Next::Startup(catalogue::StartupFrom::kBeginning));
  } catch (...) {
    catalogue::CloseEverything(cat);
    throw;
  }
  if (end == catalogue::Next::HandOver()) {
    cat.lock.HandOnAtStart();  // UTILITY goes on with the catalogue locked
    return {0, {}, "UTILITY", {}};
  }
  const bool finished = end == catalogue::Next::End();
  return {0, finished ? console::LeaveBehindText(con.screen, 0) : std::string(), {}, {}};
}

}  // namespace

int main(int argc, char** argv) {
  bool read_only = false;
  if (std::optional<int> answered = platform::CheckOnlyFlag(argc, argv, catalogue::ArmomainHelp(),
                                                            "--read-only", &read_only)) {
    return *answered;
  }
  return platform::RunProgram("ARMOMAIN", [&](platform::TerminalBackend& terminal) {
    return RunCatalogue(terminal, read_only);
  });
}
