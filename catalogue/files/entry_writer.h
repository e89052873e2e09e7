#pragma once
// Writing a catalogue entry: its records made from its texts, written in
// the order the catalogue keeps (DataFile, DetailFile, AcquisitionFile),
// and the entry chain that joins the entries in the order they were made.
//
// The chain: each entry's PrevLink names the entry made before it (1 for
// the first), its NextLink the entry made after it, or its own number while
// it is the last one made; record 5 of the control file holds that last
// entry (ChainTail). A new entry is linked on by rewriting only the
// NextLink of the last entry made (its other bytes stay as stored).
//
// Every call takes entry numbers as held in memory (single precision) and
// throws DosError(kErrBadRecordNumber) for one that is no record number,
// before touching any file; file failures are thrown as DosError, and
// every record written before the failure stays as written.

#include <functional>
#include <optional>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/entry_records.h"
#include "platform/record_file.h"

namespace catalogue {

// The records of one entry as they are written: the EntryRecord always,
// the DetailRecord and the AcquisitionRecord when the entry has them.
struct EntryRecords {
  EntryRecord entry;
  std::optional<DetailRecord> detail;
  std::optional<AcquisitionRecord> acquisition;
};

// The records of `texts`: its texts put into `base` (a new entry starts
// from a record of zero bytes; an entry written again keeps its links and
// reserved bytes as stored) with the entry's status, and, when asked for,
// the DetailRecord and AcquisitionRecord with in-use word 2.
EntryRecords RecordsOfEntry(const CatalogueEntry& texts, bool with_detail, bool with_acquisition,
                            const EntryRecord& base = {});

// The steps of writing an entry, each reported once it is on the disk, so
// that a caller keeps what it holds in memory in step with the files.
enum class EntryStep { kChain, kEntryRecord, kDetailRecord, kAcquisitionRecord };
using EntryStepDone = std::function<void(EntryStep)>;

// Writes entry n's records that `records` holds into the catalogue's
// channels: the DataFile on channel 1, the DetailFile on channel 2, and the
// AcquisitionFile, taken onto channel 3 just before its record is written.
void WriteEntryRecords(CatalogueFiles& files, float entry_no, const EntryRecords& records,
                       const EntryStepDone& done = {});

// The same into files of the caller's own: `detail` and `acquisition` must
// be given for the records that `records` holds.
void WriteEntryRecords(platform::RecordFile& data, platform::RecordFile* detail,
                       platform::RecordFile* acquisition, float entry_no,
                       const EntryRecords& records, const EntryStepDone& done = {});

struct ChainLinks {
  float prev_link = 0;
  float next_link = 0;
};

// The links of entry n in a run of new entries: made after `previous`, and
// followed by `following`, or the last one made when there is none.
ChainLinks ChainLinksOf(float previous, float entry_no, std::optional<float> following = {});

// Links entry `next` on after `chain_tail`, the last entry made: record
// chain_tail of the DataFile (channel 1) gets NextLink `next`, and nothing
// else. Both numbers are checked before it is written.
void LinkOnTo(platform::RecordFile& data, float chain_tail, float next);

// Extends the chain for a new entry n whose predecessor is chain_tail t, in
// this order: record t of the DataFile gets NextLink n; record 5 of the
// control file gets ChainTail n. Returns the links for the new entry's own
// record (PrevLink t, NextLink n), which the caller writes next. Leaves the
// control file on channel 3.
ChainLinks ExtendChain(CatalogueFiles& files, float new_entry_no, float chain_tail);

// Saves a new entry n after chain_tail, the last entry made: the chain
// extended (ExtendChain), then the records with the links it gives.
void WriteNewEntry(CatalogueFiles& files, float entry_no, float chain_tail, EntryRecords records,
                   const EntryStepDone& done = {});

}  // namespace catalogue
