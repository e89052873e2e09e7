#pragma once
// A catalogue's control file (the data name with "MDR" after the dot):
// 14-byte records. Records 1 to 5 have layout A, records 7 to 15 layout B;
// record 6 is not used.
//
// Layout A:                          Layout B:
//   OFFSET SIZE DESCRIPTION            OFFSET SIZE DESCRIPTION
//   0      2    integer                0      14   text(14)
//   2      8    double, or single + 4 spaces, or text(8)
//   10     4    text(4)
//
//   RECORD BYTES  ENCODING        FIELD
//   1      0-1    integer         LevelCode (1 COLLECTOR, 3 ADVANCED, 5 LICENSED)
//   1      2-9    double          EntryCount: the number of the last entry made
//   2      10-13  text(4)         label 1 (Note), default "NOTE"
//   3      2-9    text(8)         label 11 (Misc), default "  MISC. "
//   4      0-1    integer         read and not used
//   5      2-5    single          ChainTail: the last entry made
//   5      6-9    spaces          (written with ChainTail)
//   7-15   0-13   text(14)        labels 2 to 10, shown LabelWidths wide
//
// Zero bytes (a new or short file) give level COLLECTOR, entry count 0,
// chain tail 1 and the default labels. This program writes only LevelCode,
// EntryCount and ChainTail, each by rewriting its record with the other
// bytes unchanged; the labels belong to UTILITY.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/files/catalogue_files.h"

namespace catalogue {

// The codes this program writes. Readers test ranges instead: a level code
// above 2 uses the DetailFile, above 4 the AcquisitionFile.
enum UserLevel : std::int16_t {
  LevelCollector = 1,
  LevelAdvanced = 3,
  LevelLicensed = 5,
};

bool UsesDetailFile(int level_code);       // code above 2
bool UsesAcquisitionFile(int level_code);  // code above 4
// "COLLECTOR" below 2, "ADVANCED" below 4, "LICENSED" below 6, else "NOT SET".
std::string_view LevelName(int level_code);

// Display widths of labels 2 to 10; label 1 is 4 wide and label 11 8 wide.
inline constexpr std::array<int, 9> kLabelWidths = {13, 13, 5, 10, 10, 10, 7, 7, 7};

// The eleven field labels; label k is at index k - 1.
using FieldLabels = std::array<std::string, 11>;
FieldLabels DefaultFieldLabels();

struct ControlData {
  std::int16_t level_code = 0;
  // As stored without its fraction, except that a count no catalogue can
  // have (negative, or past kLargestEntryNo - 1) reads as 0; the search for a
  // free entry number then walks forward over the records in use and the
  // count catches up.
  double entry_count = 0;
  // As stored, except that a value below 0.7 or past kLargestEntryNo reads
  // as 1.
  float chain_tail = 1;
  FieldLabels labels = DefaultFieldLabels();
};

// The start-up reading: OpenControl; records 1, 4 and 5; LoadFieldLabels.
// Leaves the control file open on channel 3.
ControlData ReadControl(CatalogueFiles& files);

// Labels from records 2, 3 and 7 to 15 of the control file open on channel
// 3: a label whose first stored byte is below 32 takes its default, any
// other is its first `width` stored bytes (spaces included).
FieldLabels LoadFieldLabels(CatalogueFiles& files);

// Writers: each takes the control file onto channel 3 (when it is not there
// already), rewrites record 1 or 5 with only its fields changed and leaves
// the file open; at the LICENSED level the caller takes the AcquisitionFile
// back when it needs it.
void WriteLevelCode(CatalogueFiles& files, std::int16_t level_code);
// Throws DosError(kErrBadRecordNumber) for a count that is negative, not a
// whole number or past kLargestEntryNo, and writes nothing.
void WriteEntryCount(CatalogueFiles& files, double entry_count);
// Writes the single followed by four spaces. Throws
// DosError(kErrBadRecordNumber) for a value that is no entry number.
void WriteChainTail(CatalogueFiles& files, float chain_tail);

}  // namespace catalogue
