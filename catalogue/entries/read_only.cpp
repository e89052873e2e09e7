#include "catalogue/entries/read_only.h"

#include "catalogue/files/control_file.h"
#include "catalogue/files/restore_journal.h"
#include "catalogue/files/save_journal.h"
#include "catalogue/indexes/index_files.h"
#include "catalogue/upkeep/import_journal.h"

namespace catalogue {

void ReadAfresh(Catalogue& cat) {
  if (!cat.session.read_only || cat.copy == nullptr || !cat.copy->Stale()) return;
  CloseIndexes(cat);
  cat.files.CloseAll();
  if (!cat.copy->Take(cat.files.dos_names(), cat.files.names.data).ok()) {
    throw Transfer(Next::Startup(StartupFrom::kSettings));
  }
  // What a writer stopped part-way left is put in order in the copy, as
  // the start-up pass does; a restore finished there brings its settings,
  // which the start-up pass reads.
  const ChangesInCopyOnly confined(cat.copy);
  JournalNotices& notices = cat.session.journal_notices;
  RecoverSaveJournal(cat.files.dos_names(), cat.files.names.data, &notices);
  PutBackUnfinishedImport(cat.files, &notices);
  if (FinishRestore(cat.files.dos_names(), cat.files.names.data, &notices) == JournalFound::kFinished) {
    throw Transfer(Next::Startup(StartupFrom::kAfterPageSetup));
  }
  if (std::optional<Next> elsewhere = ReopenIndexes(cat)) throw Transfer(*elsewhere);
  const ControlData control = ReadControl(cat.files);
  cat.state.entry_total = static_cast<float>(control.entry_count);
  cat.state.chain_tail = control.chain_tail;
  cat.state.level_code = control.level_code;
  cat.state.labels = control.labels;
  cat.files.OpenFilesForLevel(control.level_code);
}

bool RefusedAsReadOnly(Catalogue& cat, int row, int col) {
  if (!cat.session.read_only) return false;
  cat.screen.Beep();
  WriteAt(cat.screen, row, col, kReadOnlyRefusal);
  return true;
}

}  // namespace catalogue
