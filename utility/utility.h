#pragma once
// The state of one run of UTILITY, the catalogue's maintenance program: the
// catalogue files on their channels and what the settings and control files
// said when the catalogue was last loaded (a Session, all that the commands
// of the command line need), and for the menu the console. Owned by main and
// handed by reference to every screen.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "catalogue/console/keyboard.h"
#include "catalogue/console/screen.h"
#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/journal_notice.h"
#include "catalogue/files/catalogue_lock.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/upkeep/catalogue_snapshot.h"
#include "platform/dos_names.h"
#include "platform/printer.h"
#include "utility/calendar.h"

namespace utility {

// What the settings and control files of the current catalogue hold.
struct LoadedCatalogue {
  bool started_from_catalogue = false;  // the hand-over marker was set
  bool index_switch = false;            // IndexSwitch is 1
  std::string data_file_name;           // "GUNS.DAT"
  std::int16_t level_code = 0;
  double entry_count = 0;               // EntryCount of the control file
  float chain_tail = 1;                 // ChainTail: the last entry made
  catalogue::FieldLabels labels = catalogue::DefaultFieldLabels();
  catalogue::ColorPair colors;          // corrected, the pair in force
  // The lock put back an import cut short; set until the user is told.
  bool import_put_back = false;
  // Journals the lock could not obey and set aside, until the user is told.
  catalogue::JournalNotices journal_notices;
};

// The work on one catalogue, without a screen.
struct Session {
  explicit Session(const platform::DosNames& dos_names,
                   std::function<CalendarTime()> clock = LocalTime)
      : files(dos_names), now(std::move(clock)) {}

  catalogue::CatalogueFiles files;
  catalogue::CatalogueLock lock;  // taken before any file of the catalogue is opened
  // A session that only reads works on its own copy of the catalogue
  // instead, and takes no lock.
  catalogue::CatalogueSnapshot* snapshot = nullptr;
  std::function<CalendarTime()> now;  // dates reports and backups
  // The printer the environment names, made when a report is first printed
  // (tests put their own here).
  std::unique_ptr<platform::Printer> printer;
  LoadedCatalogue loaded;
  // How the data folder was found, for the messages that name it ("the
  // default data folder"); "" when the caller chose it.
  std::string folder_source;
};

// The menu's run: a session with the console it is shown on.
struct Utility : Session {
  Utility(console::Console& c, const platform::DosNames& dos_names,
          std::function<CalendarTime()> clock = LocalTime)
      : Session(dos_names, std::move(clock)), screen(c.screen), keys(c.keys) {}

  console::Screen& screen;
  console::Keyboard& keys;
  int highlight = 1;  // the selected menu item
};

}  // namespace utility
