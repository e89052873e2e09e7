#include "utility/index_switch.h"

#include <array>

#include "catalogue/files/encodings.h"
#include "index_engine/tree_check.h"
#include "utility/host_files.h"
#include "utility/index_rebuild.h"

namespace utility {

std::optional<catalogue::IndexNames> CurrentIndexNames(const Session& s) {
  return catalogue::DeriveIndexNames(s.files.names.data);
}

IndexFilesState CheckIndexFilesState(const Session& s) {
  const std::optional<catalogue::IndexNames> names = CurrentIndexNames(s);
  if (!names) return IndexFilesState::kMissing;
  const platform::DosNames& dos = s.files.dos_names();
  IndexFilesState state = IndexFilesState::kReady;
  for (const std::string& name : *names) {
    const std::string host = HostPath(dos, IndexFileName(name));
    if (!FileExists(dos, host)) return IndexFilesState::kMissing;
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(dos.fs(), host);
    if (r.readable &&
        catalogue::NamesAnotherDataFile(r.header.key_expression, s.files.names.data)) {
      state = IndexFilesState::kOtherCatalogue;
    }
  }
  return state;
}

void WriteIndexSwitch(Session& s, bool on) {
  s.files.UseSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record{};
  s.files.third().Read(2, record);
  catalogue::PutInteger(std::span(record).subspan(0, 2), on ? 1 : 0);
  s.files.third().Write(2, record);
  s.loaded.index_switch = on;
}

}  // namespace utility
