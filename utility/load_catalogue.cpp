#include "utility/load_catalogue.h"

#include <array>

#include "catalogue/files/encodings.h"
#include "catalogue/files/settings_file.h"

namespace utility {
namespace {

// Every screen works on the files of the catalogue loaded last, and UTILITY
// closes them all before it loads again: the lock held before can go as
// soon as the new one is taken.
void LockCatalogue(Utility& u) {
  platform::FileLock previous;
  platform::LockAttempt attempt = u.lock.Take(u.files.dos_names(), u.files.names.data, &previous);
  if (attempt.outcome == platform::LockOutcome::kTaken) return;
  u.files.CloseAll();
  u.lock.Release();
  throw CatalogueUnavailable(std::move(attempt));
}

}  // namespace

void LoadCatalogue(Utility& u) {
  // The marker must be seen before ReadSettings writes it back as 0.
  u.files.OpenSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record2{};
  u.files.third().Read(2, record2);
  const bool marker = catalogue::GetInteger(std::span(record2).subspan(kHandOverOffset, 2)) != 0;

  const catalogue::Settings settings = catalogue::ReadSettings(u.files);
  LoadedCatalogue& l = u.loaded;
  u.files.names = catalogue::DeriveFileNames(settings.data_file_name);
  l.started_from_catalogue = l.started_from_catalogue || marker;
  u.screen.LoadColorPair(settings.colors.fore, settings.colors.back);
  LockCatalogue(u);
  const catalogue::ControlData control = catalogue::ReadControl(u.files);

  l.index_switch = settings.index_use;
  l.data_file_name = u.files.names.data;
  l.level_code = control.level_code;
  l.entry_count = control.entry_count;
  l.chain_tail = control.chain_tail;
  l.labels = control.labels;
}

std::uint32_t OpenDataRecords(Utility& u) {
  u.files.OpenDataFile();
  return u.files.data().RecordCount();
}

}  // namespace utility
