/*
 * Joins the records numbered n of up to three files into one entry and hands it to a callback. The
 * data file decides which entries there are; the other two only add fields. When one of those is
 * not on the disk, a record of zero bytes goes through the same decoding in its place. The text
 * functions clean stored bytes for showing.
 */
#include "utility/entry_reader.h"

#include "catalogue/files/encodings.h"
#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "platform/record_window.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {

bool ShownAsSpace(unsigned char c) { return c < 32 || (c >= 176 && c <= 223) || c >= 254; }

// Opens a companion file only when it is on the disk.
bool OpenIfPresent(Session& s, const std::string& name, std::size_t length, platform::RecordFile* f) {
  const platform::DosNames& names = s.files.dos_names();
  if (!catalogue::FileExists(names, catalogue::HostPath(names, name))) return false;
  f->Open(names, name, length);
  return true;
}

}  // namespace

// Trailing spaces are removed after the replacement, so control bytes at the end go with them:
// "AB" followed by two zero bytes comes out as "AB". Leading spaces stay.
std::string ShownText(std::string_view stored) {
  std::string shown(stored);
  for (char& c : shown) {
    if (ShownAsSpace(static_cast<unsigned char>(c))) c = ' ';
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The cleaning comes first because its ranges are CP437 codes; UTF-8 uses bytes such as 195 inside
// ordinary letters.
std::string DisplayText(std::string_view stored) { return platform::Cp437ToUtf8(ShownText(stored)); }

void ForEachEntry(Session& s, const std::function<void(const catalogue::CatalogueEntry&)>& each) {
  const std::uint32_t records = OpenDataRecords(s);
  platform::RecordFile detail, acquisition;
  const bool has_detail = OpenIfPresent(s, s.files.names.detail, catalogue::kDetailRecordLength, &detail);
  const bool has_acquisition =
      OpenIfPresent(s, s.files.names.acquisition, catalogue::kAcquisitionRecordLength, &acquisition);
  // The pass reads every file in order, a block at a time.
  platform::RecordWindow data_ahead, detail_ahead, acquisition_ahead;
  const catalogue::DetailBytes no_detail{};
  const catalogue::AcquisitionBytes no_acquisition{};
  for (std::uint32_t n = 1; n <= records; ++n) {
    const auto data_bytes = data_ahead.Record(s.files.data(), n).first<catalogue::kDataRecordLength>();
    // The status is tested on the raw bytes, so an empty record costs no reads of the other two
    // files. Numbers keep their gaps: with record 2 empty, the callback gets 1 and then 3.
    if (catalogue::GetInteger(catalogue::SlotBytes(data_bytes, catalogue::kEntryStatusSlot)) ==
        catalogue::StatusEmpty) {
      continue;
    }
    catalogue::CatalogueEntry entry;
    entry.number = static_cast<float>(n);
    catalogue::TakeGeneralFields(catalogue::DecodeEntryRecord(data_bytes), &entry);
    catalogue::TakeDetailFields(
        catalogue::DecodeDetailRecord(
            has_detail ? detail_ahead.Record(detail, n).first<catalogue::kDetailRecordLength>()
                       : std::span(no_detail)),
        &entry);
    catalogue::TakeAcquisitionFields(
        catalogue::DecodeAcquisitionRecord(
            has_acquisition
                ? acquisition_ahead.Record(acquisition, n).first<catalogue::kAcquisitionRecordLength>()
                : std::span(no_acquisition)),
        &entry);
    each(entry);
  }
}

}  // namespace utility
