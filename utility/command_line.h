#pragma once
// UTILITY's command line. With no arguments UTILITY runs its menu; with a
// command it does that one job without the screen, for scripts and timers:
//
//   UTILITY [--data DIR]
//   UTILITY [--catalogue NAME] check
//   UTILITY [--catalogue NAME] rebuild
//   UTILITY [--catalogue NAME] repair [--yes]
//   UTILITY [--catalogue NAME] backup [DRIVE:]
//   UTILITY [--catalogue NAME] export-csv FILE
//   UTILITY [--catalogue NAME] restore FOLDER
//   UTILITY [--catalogue NAME] import-csv FILE [--dry-run] [--cut-long-texts]
//                              [--skip-unknown-columns] [--separator comma|semicolon|tab]
//                              [--encoding cp1252|latin1|cp437]
//   UTILITY [--catalogue NAME] valuation-report FILE
//                              [--by classification|type|manufacturer] [--serials]
//                              [--paper a4|letter] [--no-schedule] [--no-photos]
//                              [--currency SYMBOL] [--basis TEXT] [--owner TEXT]
//                              [--policy TEXT]
//   UTILITY [--catalogue NAME] photo-add N FILE
//   UTILITY [--catalogue NAME] photo-list [N]
//   UTILITY [--catalogue NAME] photo-remove N [FILE]
//
// The commands that write (import-csv, rebuild, repair --yes, restore) also
// take --wait SECONDS: they wait that long for the catalogue when another
// program holds it.
//
// Options may stand before or after the command. NAME is a catalogue name
// as the catalogue program takes it ("ARMS", "B:ARMS"); without it the
// catalogue is the one GUNCAT.KSV in the data folder names. --data DIR,
// with a command or without one (the menu), names the data folder
// (data_folder.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utility/csv_reader.h"
#include "utility/valuation_report.h"

namespace utility {

enum class CommandName {
  kCheck, kRebuild, kRepair, kBackup, kExportCsv, kImportCsv, kValuationReport, kRestore,
  kPhotoAdd, kPhotoList, kPhotoRemove
};

struct Command {
  CommandName name = CommandName::kCheck;
  std::string catalogue;  // "" for the one GUNCAT.KSV names
  bool yes = false;       // repair: do it, not only say what it would do
  std::string drive;      // backup: "" or "A:"
  std::string file;       // export-csv, import-csv, valuation-report, photo-add: a host path;
                          // photo-remove: a name in the picture folder, or ""
  std::uint32_t entry = 0;  // photo-add, photo-remove, photo-list: the entry; 0 for none
  std::string folder;     // restore: the backup's DOS name, "A:20241222.001"
  bool dry_run = false;         // import-csv: check and report, write nothing
  bool cut_long_texts = false;  // import-csv: cut texts too long for their field
  bool skip_unknown_columns = false;  // import-csv: leave out columns with data that fit no field
  CsvFormat csv_format;               // import-csv: the separator and character set asked for
  ValuationOptions valuation{Grouping::kClassification, false};
  int wait_seconds = 0;  // the writing commands: how long to wait for the catalogue
};

// Whether the command only reads the catalogue, so that it runs beside the
// program that writes it, on a copy (a session with a snapshot): the
// check, a repair that only says what it would do, the backup, the
// export, the report, the list of pictures and the import's dry run.
bool ReadsOnly(const Command& command);

struct CommandLine {
  enum Kind { kMenu, kCommand, kBadUsage } kind = kMenu;
  Command command;
  std::string data_folder;  // --data DIR, as typed; "" when not given
  std::string problem;  // kBadUsage: what is wrong, one line
};

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, lines ended by "\n".
std::string_view UsageText();

}  // namespace utility
