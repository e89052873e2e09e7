#include "utility/load_catalogue.h"

#include <array>

#include "catalogue/files/encodings.h"
#include "catalogue/files/settings_file.h"

namespace utility {

void LoadCatalogue(Utility& u) {
  // The marker must be seen before ReadSettings writes it back as 0.
  u.files.OpenSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record2{};
  u.files.third().Read(2, record2);
  const bool marker = catalogue::GetInteger(std::span(record2).subspan(kHandOverOffset, 2)) != 0;

  const catalogue::Settings settings = catalogue::ReadSettings(u.files);
  u.files.names = catalogue::DeriveFileNames(settings.data_file_name);
  const catalogue::ControlData control = catalogue::ReadControl(u.files);

  LoadedCatalogue& l = u.loaded;
  l.started_from_catalogue = l.started_from_catalogue || marker;
  l.index_switch = settings.index_use;
  l.data_file_name = u.files.names.data;
  l.level_code = control.level_code;
  l.entry_count = control.entry_count;
  l.chain_tail = control.chain_tail;
  l.labels = control.labels;
  u.screen.LoadColorPair(settings.colors.fore, settings.colors.back);
}

std::uint32_t OpenDataRecords(Utility& u) {
  u.files.OpenDataFile();
  return u.files.data().RecordCount();
}

}  // namespace utility
