#pragma once
// Reading and writing an entry's records one by one, by entry number (the
// whole entry and the chain are written through entry_writer.h).
//
// Every call takes the entry number as held in memory (single precision)
// and throws DosError(kErrBadRecordNumber) for one that is no record
// number, before touching any file; file failures are thrown as DosError.

#include <cstdint>
#include <span>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/entry_records.h"

namespace catalogue {

// Channel 1 and 2 must be open.
EntryRecord ReadEntryRecord(CatalogueFiles& files, float entry_no);
void WriteEntryRecord(CatalogueFiles& files, float entry_no, const EntryRecord& record);
// Only the status word of the DataFile record.
std::int16_t ReadEntryStatus(CatalogueFiles& files, float entry_no);
DetailRecord ReadDetailRecord(CatalogueFiles& files, float entry_no);
void WriteDetailRecord(CatalogueFiles& files, float entry_no, const DetailRecord& record);
// Take the AcquisitionFile onto channel 3 first when another file holds it.
AcquisitionRecord ReadAcquisitionRecord(CatalogueFiles& files, float entry_no);
void WriteAcquisitionRecord(CatalogueFiles& files, float entry_no,
                            const AcquisitionRecord& record);

// The stored records of entry n for a pass over many entries, from the
// read-ahead windows (CatalogueFiles::data_ahead and the others): the bytes
// stay as they are until the next call for the same file or a write.
std::span<const std::uint8_t, kDataRecordLength> EntryBytesAhead(CatalogueFiles& files,
                                                                 float entry_no);
std::span<const std::uint8_t, kDetailRecordLength> DetailBytesAhead(CatalogueFiles& files,
                                                                    float entry_no);
// Takes the AcquisitionFile onto channel 3 first.
std::span<const std::uint8_t, kAcquisitionRecordLength> AcquisitionBytesAhead(
    CatalogueFiles& files, float entry_no);

// Takes the disk space of entry n's records, the DataFile's and by level
// the DetailFile's (level code above 2) and the AcquisitionFile's (above
// 4), before the save of a new entry writes the first of them, so that a
// full disk refuses the save (error 61) before the chain or any record
// changes. No file changes its length here. Leaves the AcquisitionFile on
// channel 3 when the level uses it.
void ReserveEntryRecords(CatalogueFiles& files, float entry_no, int level_code);
// Then, once all that the save needs is taken, the space of the next
// records of those files where the disk has it; never fails.
void ReserveEntryRecordsAhead(CatalogueFiles& files, int level_code);
// Gives back the space taken past the ends of those files, for a save that
// needs it elsewhere; never fails.
void GiveBackEntryRecordSpace(CatalogueFiles& files, int level_code);

}  // namespace catalogue
