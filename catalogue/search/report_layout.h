#pragma once
// The lines of a report, without their line ends: the criteria heading and
// the full and one-line forms of an entry. Texts are CP437 bytes written as
// they are: criteria as typed, entry fields at their full stored width with
// their trailing spaces, labels at their own lengths.

#include <array>
#include <string>
#include <vector>

#include "catalogue/files/control_file.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/search/output_mode.h"

namespace catalogue {

// The texts of the 21 criteria, in the order of the fields (EntryField).
using CriterionTexts = std::array<std::string, kEntryFieldCount>;

// Heading lines 1 to 8: the title, the line after it (empty on the
// printer, a single space in the report file) and the six page-1 criteria.
std::vector<std::string> HeadingGeneralLines(const CriterionTexts& criteria,
                                             const FieldLabels& labels, Destination to);
// The nine page-2 criteria.
std::vector<std::string> HeadingDetailLines(const CriterionTexts& criteria,
                                            const FieldLabels& labels);
// The six page-3 criteria.
std::vector<std::string> HeadingAcquisitionLines(const CriterionTexts& criteria,
                                                 const FieldLabels& labels);

// Type, Manufacturer and Classification, a space between: 76 characters.
std::string OneLineEntry(const CatalogueEntry& entry);

// The five lines of the page-1 fields; the first, with the entry number,
// classification and type, is 88 characters or more.
std::vector<std::string> FullEntryGeneralLines(const CatalogueEntry& entry);
// The eight lines of the page-2 fields; the gap before the barrel length is
// 11 spaces on the printer and 12 in the report file.
std::vector<std::string> FullEntryDetailLines(const CatalogueEntry& entry,
                                              const FieldLabels& labels, Destination to);
// The six lines of the page-3 fields.
std::vector<std::string> FullEntryAcquisitionLines(const CatalogueEntry& entry,
                                                   const FieldLabels& labels);
// The line that closes a full entry: 79 "-".
std::string EntryDashLine();

}  // namespace catalogue
