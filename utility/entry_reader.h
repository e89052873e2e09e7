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
#include "utility/utility.h"

namespace utility {

// A stored text as the catalogue shows it, trailing spaces removed: in
// CP437 bytes, and as UTF-8.
std::string ShownText(std::string_view stored);
std::string DisplayText(std::string_view stored);

// Calls `each` for every record whose status is not 0 (deleted ones and
// unknown statuses included), in number order. Throws DosError for a
// failure of the disk.
void ForEachEntry(Session& s, const std::function<void(const catalogue::CatalogueEntry&)>& each);

}  // namespace utility
