#pragma once
// The catalogue program's state: one object for the whole run, grouped by
// concern, owned by main and handed by reference to every screen. Nothing
// of it is global, so tests make as many catalogues as they like.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/console/keyboard.h"
#include "catalogue/console/screen.h"
#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/catalogue_lock.h"
#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/journal_notice.h"
#include "catalogue/state/form_grid.h"
#include "catalogue/state/form_mode.h"
#include "catalogue/state/index_state.h"
#include "catalogue/state/search_state.h"
#include "catalogue/upkeep/catalogue_snapshot.h"
#include "platform/dos_names.h"
#include "platform/printer.h"
#include "platform/report_file.h"

namespace catalogue {

// The start-up pass and the main menu.
struct SessionState {
  bool first_pass = true;   // cleared when the main menu is first drawn
  int highlight = 1;        // the selected main-menu item, 1 to 6
  int correction_count = 0; // file-name corrections since the menu was drawn
  bool catalogue_open = false;  // the last start-up pass opened every file
  // The program only reads the catalogue, beside the program that writes
  // it, on a copy of its own (`Catalogue::copy`); every key that would
  // store anything is refused.
  bool read_only = false;
  // Journals the start-up pass could not obey and set aside, told once on
  // the next main menu.
  JournalNotices journal_notices;
};

// The display: single-page mode and which form pages are drawn already.
struct DisplayState {
  bool single_page = false;
  std::array<bool, 4> page_drawn{};  // indexed by page 1 to 3
  int form_page = 1;                 // the form page in view
  int form_mode = NewEntry;          // a FormMode
};

// What the control and settings files gave at the last start-up pass.
struct CatalogueState {
  float current_entry_no = 1;  // the number the next new entry gets
  float entry_total = 0;       // the entries made, deleted ones included
  float chain_tail = 1;        // the last entry made
  std::int16_t level_code = 0;
  FieldLabels labels = DefaultFieldLabels();
  bool index_use = false;      // the indexes are on for this run
  bool index_setting = false;  // IndexSwitch as read, to restore index_use
};

// The entry form: the characters typed into its fields, the field editor's
// cursor (it may stand on a field's close-mark column after the last column
// was typed, never on its open-mark column) and the title that the owner of
// the current FormMode set. The form page is display.form_page.
struct FormState {
  FormGrid grid;
  int row = 4;   // screen row of the field being edited
  int col = 17;  // screen column of the cursor
  std::string title;
};

// Report output: the report file, which stays open from one disk report to
// the next, the printer, and the count of lines on its current page.
struct ReportState {
  platform::ReportFile file;
  std::unique_ptr<platform::Printer> printer;  // handed in by main (tests: their own)
  bool printer_job_open = false;  // bytes were sent since the job last ended
  std::int16_t line_counter = 5;
};

// The entry screens: the entry as the last load read it (texts after
// SanitizeChar, the status word as stored), and the number F3 proposes to
// copy (0: the entry before the new one), kept for the whole run.
struct EntryState {
  CatalogueEntry loaded;
  float copy_number = 0;
};

struct Catalogue {
  Catalogue(console::Console& c, const platform::DosNames& dos_names)
      : screen(c.screen), keys(c.keys), files(dos_names), indexes(dos_names) {}

  console::Screen& screen;
  console::Keyboard& keys;
  CatalogueFiles files;
  CatalogueLock lock;  // taken before any file of the catalogue is opened
  // Where a read-only run copies the catalogue (main sets it; tests may
  // not), and the redirection of its names to the copy.
  CatalogueSnapshot* copy = nullptr;

  SessionState session;
  DisplayState display;
  CatalogueState state;
  IndexState indexes;
  ReportState reports;
  FormState form;
  EntryState entries;
  SearchState search;
};

}  // namespace catalogue
