#include "utility/entry_reader.h"

#include "platform/cp437.h"
#include "utility/host_files.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {

bool ShownAsSpace(unsigned char c) { return c < 32 || (c >= 176 && c <= 223) || c >= 254; }

// Opens a companion file only when it is on the disk.
bool OpenIfPresent(Session& s, const std::string& name, std::size_t length, platform::RecordFile* f) {
  const platform::DosNames& names = s.files.dos_names();
  if (!FileExists(names, HostPath(names, name))) return false;
  f->Open(names, name, length);
  return true;
}

}  // namespace

std::string ShownText(std::string_view stored) {
  std::string shown(stored);
  for (char& c : shown) {
    if (ShownAsSpace(static_cast<unsigned char>(c))) c = ' ';
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string DisplayText(std::string_view stored) { return platform::Cp437ToUtf8(ShownText(stored)); }

void ForEachEntry(Session& s, const std::function<void(const catalogue::CatalogueEntry&)>& each) {
  const std::uint32_t records = OpenDataRecords(s);
  platform::RecordFile detail, acquisition;
  const bool has_detail = OpenIfPresent(s, s.files.names.detail, catalogue::kDetailRecordLength, &detail);
  const bool has_acquisition =
      OpenIfPresent(s, s.files.names.acquisition, catalogue::kAcquisitionRecordLength, &acquisition);
  catalogue::EntryBytes data_bytes{};
  catalogue::DetailBytes detail_bytes{};
  catalogue::AcquisitionBytes acquisition_bytes{};
  for (std::uint32_t n = 1; n <= records; ++n) {
    s.files.data().Read(n, data_bytes);
    const catalogue::EntryRecord record = catalogue::DecodeEntryRecord(data_bytes);
    if (record.status == catalogue::StatusEmpty) continue;
    catalogue::CatalogueEntry entry;
    entry.number = static_cast<float>(n);
    catalogue::TakeGeneralFields(record, &entry);
    if (has_detail) detail.Read(n, detail_bytes);
    catalogue::TakeDetailFields(catalogue::DecodeDetailRecord(detail_bytes), &entry);
    if (has_acquisition) acquisition.Read(n, acquisition_bytes);
    catalogue::TakeAcquisitionFields(catalogue::DecodeAcquisitionRecord(acquisition_bytes), &entry);
    each(entry);
  }
}

}  // namespace utility
