#include "utility/index_switch.h"

#include <array>

#include "catalogue/files/encodings.h"
#include "index_engine/tree_check.h"
#include "utility/host_files.h"
#include "utility/index_rebuild.h"

namespace utility {

std::optional<catalogue::IndexNames> CurrentIndexNames(const Utility& u) {
  return catalogue::DeriveIndexNames(u.files.names.data);
}

IndexFilesState CheckIndexFilesState(const Utility& u) {
  const std::optional<catalogue::IndexNames> names = CurrentIndexNames(u);
  if (!names) return IndexFilesState::kMissing;
  const platform::DosNames& dos = u.files.dos_names();
  IndexFilesState state = IndexFilesState::kReady;
  for (const std::string& name : *names) {
    const std::string host = HostPath(dos, IndexFileName(name));
    if (!FileExists(dos, host)) return IndexFilesState::kMissing;
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(dos.fs(), host);
    if (r.readable &&
        catalogue::NamesAnotherDataFile(r.header.key_expression, u.files.names.data)) {
      state = IndexFilesState::kOtherCatalogue;
    }
  }
  return state;
}

void WriteIndexSwitch(Utility& u, bool on) {
  u.files.UseSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record{};
  u.files.third().Read(2, record);
  catalogue::PutInteger(std::span(record).subspan(0, 2), on ? 1 : 0);
  u.files.third().Write(2, record);
  u.loaded.index_switch = on;
}

}  // namespace utility
