#pragma once
// Reading every entry of the current catalogue with all its fields, for the
// export and the valuation report: record 1 to the end of the data file,
// the detail and purchase fields from the DA2 and DA3 files when they are
// on the disk (a catalogue kept at a lower level has none, and they are not
// created here). Texts are as the catalogue shows them: control bytes and
// the drawing characters 176-223 and 254-255 read as spaces.

#include <cstdint>
#include <functional>

#include "catalogue/files/entry_records.h"
#include "platform/record_file.h"
#include "platform/record_window.h"
#include "utility/utility.h"

namespace utility {

// Whether the catalogue shows a stored byte as a space.
bool ShownAsSpace(unsigned char c);

// A stored text as the catalogue shows it, trailing spaces removed: in
// CP437 bytes, and as UTF-8.
std::string ShownText(std::string_view stored);
std::string DisplayText(std::string_view stored);
// DisplayText appended to `out`, for a caller that reuses its memory.
void AppendDisplayText(std::string_view stored, std::string* out);

// The catalogue's entry files opened for reading whole entries, in number
// order through read-ahead windows or by number in any order. Throws
// DosError for a failure of the disk.
class EntryFiles {
 public:
  explicit EntryFiles(Session& s);
  EntryFiles(const EntryFiles&) = delete;
  EntryFiles& operator=(const EntryFiles&) = delete;

  // Every record the data file holds, whatever the entry count says.
  std::uint32_t records() const { return records_; }
  // The status of record n, read ahead; then its entry, read ahead too.
  // The entries given are valid until the next call.
  std::int16_t StatusAhead(std::uint32_t n);
  const catalogue::CatalogueEntry& EntryAhead(std::uint32_t n);
  // Entry n read on its own, for a pass in another order; or only its
  // general fields (its data file's record), the others left empty.
  const catalogue::CatalogueEntry& Entry(std::uint32_t n);
  const catalogue::CatalogueEntry& GeneralFields(std::uint32_t n);

 private:
  Session& s_;
  std::uint32_t records_;
  platform::RecordFile detail_, acquisition_;
  bool has_detail_, has_acquisition_;
  platform::RecordWindow data_ahead_, detail_ahead_, acquisition_ahead_;
  // The last entry given: its texts' memory serves the next one.
  catalogue::CatalogueEntry entry_;
};

// Calls `each` for every record whose status is not 0 (deleted ones and
// unknown statuses included), in number order. Throws DosError for a
// failure of the disk.
void ForEachEntry(Session& s, const std::function<void(const catalogue::CatalogueEntry&)>& each);

}  // namespace utility
