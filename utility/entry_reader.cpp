/*
 * Turns the stored records of an entry into one CatalogueEntry and its stored bytes into text fit
 * to show. ForEachEntry drives the read in number order: it looks at the status first, then has
 * EntryFiles fetch the records through the read-ahead windows. FillEntry merges them into the one
 * entry that EntryFiles keeps and overwrites on the next call. The texts stay raw, padding
 * included, until ShownText or DisplayText trims and converts them.
 */
#include "utility/entry_reader.h"

#include "catalogue/files/encodings.h"
#include "catalogue/files/host_files.h"
#include "platform/cp437.h"
#include "platform/record_window.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {


// Opens a companion file only when it is on the disk.
bool OpenIfPresent(Session& s, const std::string& name, std::size_t length, platform::RecordFile* f) {
  const platform::DosNames& names = s.files.dos_names();
  // When the file is missing, f stays unopened, so the has_ flag made from this result must be
  // tested before each read.
  if (!catalogue::FileExists(names, catalogue::HostPath(names, name))) return false;
  f->Open(names, name, length);
  return true;
}

}  // namespace

// The parameter is unsigned because a signed char would turn bytes from 128 up negative, and they
// would all pass the first test. The space itself (32) is not covered, so the trimming tests for
// it separately.
bool ShownAsSpace(unsigned char c) { return c < 32 || (c >= 176 && c <= 223) || c >= 254; }

namespace {

// The stored text up to its last byte shown as other than a space.
std::string_view UpToLastShown(std::string_view stored) {
  // Only the tail is cut: "COLT" followed by two zero bytes and a space goes from 7 bytes to 4,
  // while such bytes inside the text stay. A text with nothing to show gives an empty view.
  std::size_t end = stored.size();
  while (end > 0 && (stored[end - 1] == ' ' || ShownAsSpace(static_cast<unsigned char>(stored[end - 1])))) --end;
  return stored.substr(0, end);
}

}  // namespace

std::string ShownText(std::string_view stored) {
  std::string shown(UpToLastShown(stored));
  for (char& c : shown) {
    if (ShownAsSpace(static_cast<unsigned char>(c))) c = ' ';
  }
  return shown;
}

void AppendDisplayText(std::string_view stored, std::string* out) {
  for (const char c : UpToLastShown(stored)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out->push_back(c);  // the glyph of a printable ASCII byte is itself
    } else {
      // The space test comes before the table, which would otherwise give these bytes glyphs of
      // their own. Byte 0x81 goes through the table and comes out as a two-byte UTF-8 ü.
      platform::AppendUtf8(ShownAsSpace(b) ? U' ' : platform::kCp437[b], out);
    }
  }
}

std::string DisplayText(std::string_view stored) {
  std::string shown;
  AppendDisplayText(stored, &shown);
  return shown;
}

// Members are built in the order the class declares them, so detail_ and acquisition_ must stay
// declared ahead of the two flags, whose initialisers open them.
EntryFiles::EntryFiles(Session& s)
    : s_(s),
      records_(OpenDataRecords(s)),
      has_detail_(OpenIfPresent(s, s.files.names.detail, catalogue::kDetailRecordLength, &detail_)),
      has_acquisition_(OpenIfPresent(s, s.files.names.acquisition, catalogue::kAcquisitionRecordLength,
                                     &acquisition_)) {}

// Touches only the data file, so skipping an empty record costs no companion read. EntryAhead then
// asks the same window for the same record.
std::int16_t EntryFiles::StatusAhead(std::uint32_t n) {
  const auto data_bytes = data_ahead_.Record(s_.files.data(), n).first<catalogue::kDataRecordLength>();
  return catalogue::GetInteger(catalogue::SlotBytes(data_bytes, catalogue::kEntryStatusSlot));
}

namespace {

// The entry of the three records' bytes, filled in place, so that its texts
// keep their memory from one entry to the next; a missing companion file
// reads as zero bytes.
void FillEntry(std::uint32_t n, std::span<const std::uint8_t> data, std::span<const std::uint8_t> detail,
               std::span<const std::uint8_t> acquisition, catalogue::CatalogueEntry* entry) {
  static const catalogue::DetailBytes no_detail{};
  static const catalogue::AcquisitionBytes no_acquisition{};
  // An empty span marks a missing file. The zero record in its place lets the loop below cut its
  // slots as usual.
  if (detail.empty()) detail = no_detail;
  if (acquisition.empty()) acquisition = no_acquisition;
  entry->number = static_cast<float>(n);
  entry->status = catalogue::GetInteger(catalogue::SlotBytes(data, catalogue::kEntryStatusSlot));
  for (int f = 0; f < catalogue::kEntryFieldCount; ++f) {
    const auto field = static_cast<catalogue::EntryField>(f);
    // Relies on the order of EntryField: going by the table in field_names.cpp, fields 0 to 5 come
    // from the data record, 6 to 14 from the detail record and 15 to 20 from the acquisition
    // record. A field moved in the enum would be read from the wrong record.
    const std::span<const std::uint8_t> record = field < catalogue::EntryField::CaliberGauge ? data
                                                 : field < catalogue::EntryField::PurchFrom  ? detail
                                                                                             : acquisition;
    const std::span<const std::uint8_t> bytes = catalogue::SlotBytes(record, catalogue::SlotOfField(field));
    entry->texts[static_cast<std::size_t>(f)].assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
}

}  // namespace

const catalogue::CatalogueEntry& EntryFiles::EntryAhead(std::uint32_t n) {
  FillEntry(n, data_ahead_.Record(s_.files.data(), n),
            has_detail_ ? detail_ahead_.Record(detail_, n) : std::span<const std::uint8_t>(),
            has_acquisition_ ? acquisition_ahead_.Record(acquisition_, n) : std::span<const std::uint8_t>(), &entry_);
  return entry_;
}

// Reads into local buffers and leaves the read-ahead windows alone, but fills the same entry_ as
// EntryAhead.
const catalogue::CatalogueEntry& EntryFiles::Entry(std::uint32_t n) {
  catalogue::EntryBytes data{};
  catalogue::DetailBytes detail{};
  catalogue::AcquisitionBytes acquisition{};
  s_.files.data().Read(n, data);
  if (has_detail_) detail_.Read(n, detail);
  if (has_acquisition_) acquisition_.Read(n, acquisition);
  FillEntry(n, data, has_detail_ ? std::span<const std::uint8_t>(detail) : std::span<const std::uint8_t>(),
            has_acquisition_ ? std::span<const std::uint8_t>(acquisition) : std::span<const std::uint8_t>(), &entry_);
  return entry_;
}

const catalogue::CatalogueEntry& EntryFiles::GeneralFields(std::uint32_t n) {
  catalogue::EntryBytes data{};
  s_.files.data().Read(n, data);
  // The fields of the other two records come out as zero bytes, so test them through ShownText,
  // not by their length.
  FillEntry(n, data, {}, {}, &entry_);
  return entry_;
}

void ForEachEntry(Session& s, const std::function<void(const catalogue::CatalogueEntry&)>& each) {
  EntryFiles files(s);
  for (std::uint32_t n = 1; n <= files.records(); ++n) {
    // The callback gets a reference to the reused entry and must copy what it wants to keep.
    if (files.StatusAhead(n) != catalogue::StatusEmpty) each(files.EntryAhead(n));
  }
}

}  // namespace utility
