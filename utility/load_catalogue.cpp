#include "utility/load_catalogue.h"

#include <array>

#include "catalogue/files/encodings.h"
#include "catalogue/files/save_journal.h"
#include "catalogue/files/settings_file.h"
#include "catalogue/upkeep/import_journal.h"
#include "catalogue/upkeep/index_rebuild.h"
#include "platform/dos_errors.h"
#include "utility/restore.h"

namespace utility {

void KeepHeldCatalogueNamed(Session& s) {
  if (!s.lock.Covers(s.files.names.data)) return;
  s.files.OpenSettings();
  catalogue::KeepDataFileName(s.files, s.files.names.data);
}

void LoadSettings(Session& s) {
  // GUNCAT.KSV is shared by the programs of the folder: one on another
  // catalogue may have named its own there since this session locked its
  // catalogue, which it keeps until the user leaves.
  KeepHeldCatalogueNamed(s);
  // The marker must be seen before ReadSettings writes it back as 0.
  s.files.OpenSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record2{};
  s.files.third().Read(2, record2);
  const bool marker = catalogue::GetInteger(std::span(record2).subspan(kHandOverOffset, 2)) != 0;

  const catalogue::Settings settings = catalogue::ReadSettings(s.files);
  s.files.names = catalogue::DeriveFileNames(settings.data_file_name);
  LoadedCatalogue& l = s.loaded;
  l.started_from_catalogue = l.started_from_catalogue || marker;
  l.index_switch = settings.index_use;
  l.colors = settings.colors;
}

// A reader's load: the catalogue copied between two of its writer's saves,
// the copy then put in order as a lock holder would put the files.
void CopyCatalogue(Session& s) {
  s.files.CloseAll();
  const platform::BesideWriter read = s.snapshot->Take(s.files.dos_names(), s.files.names.data);
  if (read.error != 0) throw platform::ErrorFromErrno(read.error, false);
  if (!read.reason.empty()) {
    platform::LockAttempt refused;
    refused.reason = read.reason;
    throw CatalogueUnavailable(std::move(refused));
  }
}

// Every screen works on the files of the catalogue loaded last, and UTILITY
// closes them all before it loads again: the lock held before can go as
// soon as the new one is taken.
void LockCatalogue(Session& s) {
  if (s.snapshot != nullptr) {
    CopyCatalogue(s);
  } else {
    platform::FileLock previous;
    platform::LockAttempt attempt = s.lock.Take(s.files.dos_names(), s.files.names.data, &previous);
    if (attempt.outcome != platform::LockOutcome::kTaken) {
      s.files.CloseAll();
      s.lock.Release();
      throw CatalogueUnavailable(std::move(attempt));
    }
  }
  const catalogue::ChangesInCopyOnly confined(s.snapshot);
  catalogue::RecoverSaveJournal(s.files.dos_names(), s.files.names.data, &s.loaded.journal_notices);
  catalogue::UndoInterruptedIndexUpdates(s.files, &s.loaded.journal_notices);
  if (catalogue::PutBackUnfinishedImport(s.files, &s.loaded.journal_notices)) s.loaded.import_put_back = true;
}

void LoadControl(Session& s) {
  const catalogue::ControlData control = catalogue::ReadControl(s.files);
  LoadedCatalogue& l = s.loaded;
  l.data_file_name = s.files.names.data;
  l.level_code = control.level_code;
  l.entry_count = control.entry_count;
  l.chain_tail = control.chain_tail;
  l.labels = control.labels;
}

void LoadCatalogue(Session& s) {
  LoadSettings(s);
  LockCatalogue(s);
  // A restore cut short after it committed is finished before anything of
  // the catalogue is read, and the restored settings are read anew.
  s.files.CloseAll();
  if (CompleteRestore(s)) {
    LoadCatalogue(s);
    return;
  }
  LoadControl(s);
}

std::uint32_t OpenDataRecords(Session& s) {
  s.files.OpenDataFile();
  return s.files.data().RecordCount();
}

}  // namespace utility
