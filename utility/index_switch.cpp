/*
 * Ties the session's catalogue to its index names, index file state and stored on/off switch.
 */
#include "utility/index_switch.h"

#include <array>

#include "catalogue/files/encodings.h"

namespace utility {

std::optional<catalogue::IndexNames> CurrentIndexNames(const Session& s) {
  return catalogue::DeriveIndexNames(s.files.names.data);
}

catalogue::IndexFilesState CheckIndexFilesState(const Session& s) {
  return catalogue::CheckIndexFiles(s.files);
}

void WriteIndexSwitch(Session& s, bool on) {
  // third() also serves the control file, so this must precede the read.
  s.files.UseSettings();
  std::array<std::uint8_t, catalogue::kSettingsRecordLength> record{};
  s.files.third().Read(2, record);
  catalogue::PutInteger(std::span(record).subspan(0, 2), on ? 1 : 0);
  s.files.third().Write(2, record);
  s.files.third().Sync();
  // Reached only after the sync, so a thrown failure leaves the old value.
  s.loaded.index_switch = on;
}

}  // namespace utility
