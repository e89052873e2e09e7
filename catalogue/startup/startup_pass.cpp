#include "catalogue/startup/startup_pass.h"

#include "catalogue/files/file_names.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/startup/lock_catalogue.h"
#include "catalogue/upkeep/import_journal.h"
#include "catalogue/upkeep/index_rebuild.h"

namespace catalogue {

void ShowBanner(Catalogue& cat) {
  cat.screen.ClearPage();
  cat.screen.MoveCursor(1, 1, true);
  cat.screen.WriteText(" - ARMOTHEK -");
}

Next StartupPass(Catalogue& cat, StartupFrom from) {
  if (from == StartupFrom::kBeginning) {
    cat.display.single_page = false;
    cat.keys.DiscardKey();
  }
  if (from <= StartupFrom::kPageSetup && !cat.display.single_page) {
    // Page 1 stays in view while the form pages are cleared behind it.
    for (int page = 1; page <= 3; ++page) {
      cat.screen.SetPages(page, 1);
      cat.screen.ClearPage();
    }
    cat.screen.SetPages(1, 1);
  }
  if (from <= StartupFrom::kAfterPageSetup && !cat.session.first_pass) {
    cat.screen.WriteText(" - LOADING NEW SETTINGS - ");
  }
  // Settings step. From here on the files are opened afresh, perhaps under
  // another name; until the pass ends they are not the catalogue's.
  cat.session.catalogue_open = false;
  cat.keys.DiscardKey();
  Settings settings = ReadSettings(cat.files);
  cat.state.index_use = settings.index_use;
  cat.state.index_setting = settings.index_use;
  cat.screen.LoadColorPair(settings.colors.fore, settings.colors.back);

  cat.files.names = DeriveFileNames(settings.data_file_name);
  if (std::optional<Next> elsewhere = LockCatalogue(cat)) return *elsewhere;
  // Saves that a kill or a power cut left in the save journal are written
  // again, and an import or a restore from a backup that UTILITY was
  // stopped in is put back or finished, as UTILITY does, before any file of
  // the catalogue is read, with no index file open while they are written
  // or the rebuild replaces them; the restored settings are then read by a
  // pass of their own. The journal of this program's own saves is left
  // alone, unless their writes in place failed.
  cat.files.CloseAll();
  CloseIndexes(cat);
  const ChangesInCopyOnly confined(cat.session.read_only ? cat.copy : nullptr);
  SaveJournal& journal = cat.files.journal();
  if (journal.unwritten()) journal.Close();
  if (!journal.is_open()) {
    RecoverSaveJournal(cat.files.dos_names(), cat.files.names.data, &cat.session.journal_notices);
  }
  PutBackUnfinishedImport(cat.files, &cat.session.journal_notices);
  if (FinishRestore(cat.files.dos_names(), cat.files.names.data, &cat.session.journal_notices) ==
      JournalFound::kFinished) {
    return StartupPass(cat, StartupFrom::kAfterPageSetup);
  }
  UndoInterruptedIndexUpdates(cat.files, &cat.session.journal_notices);
  if (std::optional<Next> elsewhere = ReopenIndexes(cat)) return *elsewhere;

  ControlData control = ReadControl(cat.files);
  cat.state.current_entry_no = static_cast<float>(control.entry_count + 1);
  cat.state.entry_total = static_cast<float>(control.entry_count);
  cat.state.chain_tail = control.chain_tail;
  cat.state.level_code = control.level_code;
  cat.state.labels = control.labels;

  cat.files.OpenFilesForLevel(control.level_code);
  cat.session.catalogue_open = true;
  return Next::Screen(Step::kMainMenu);
}

}  // namespace catalogue
