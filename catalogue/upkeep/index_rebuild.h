#pragma once
// Rebuilding a catalogue's three indexes from its data file.
//
// The keys are gathered from every record of the data file, from 1 to its
// end whatever the entry count says, for each entry the catalogue keeps
// keys of: a stored entry, and one marked deleted (marking an entry deleted
// leaves its keys in the indexes). Keys of spaces only are left out, as
// saving an entry leaves them out.
//
// The rebuild gathers them into sorted runs (KeyRuns) in a temporary file
// beside the indexes, so that its memory does not grow with the catalogue.
// The new indexes are written to "<name>.NEW" beside the old ones, read
// back through the checking walker and compared with the keys, and moved
// over "<name>.NDX" only when all three are complete and sound. A failure
// or a cancel before that point removes the new files and leaves the old
// indexes as they were; the temporary file goes on every way out.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/catalogue_files.h"
#include "catalogue/files/journal_notice.h"
#include "catalogue/files/index_names.h"
#include "catalogue/upkeep/key_runs.h"
#include "platform/dos_names.h"
#include "platform/record_file.h"

namespace catalogue {

// The statuses whose entries are indexed.
bool IsIndexedStatus(int status);

using AddKey = std::function<void(int index, std::string_view key, std::uint32_t record)>;
// Hands each non-blank key of record n (its bytes) to `add`, the index
// numbered as in kIndexKinds, when its status is indexed; true when it is.
bool AddIndexKeys(std::span<const std::uint8_t> record, std::uint32_t n, const AddKey& add);

// What a pass over the data file read.
struct KeyScan {
  std::uint32_t records_read = 0;
  std::uint32_t entries_indexed = 0;
  bool cancelled = false;
};

// Called every kProgressStep records and at the end with the number read
// so far; returning false cancels.
using RebuildProgress = std::function<bool(std::uint32_t records_read)>;
inline constexpr std::uint32_t kProgressStep = 500;

// Reads every record of the open data file and hands each non-blank key of
// an indexed entry to `add`. Throws DosError when a record cannot be read.
KeyScan ScanKeys(const platform::RecordFile& data, const RebuildProgress& progress,
                 const AddKey& add);


// The keys in sorted runs, for the rebuild.
struct GatheredKeys : KeyScan {
  explicit GatheredKeys(KeyRuns r) : runs(std::move(r)) {}
  KeyRuns runs;
};

// Keys held in memory at a time while gathering: 15 bytes each.
inline constexpr std::size_t kRunKeys = std::size_t{1} << 17;

// Reads the open data file into runs in the temporary file SortFileName of
// the first index. More keys than one index file can hold are not kept
// (the count stops there, and InstallIndexes finds too many). Throws
// DosError when a record cannot be read or a run cannot be written.
GatheredKeys GatherIndexKeys(const platform::DosNames& names,
                             const IndexNames& index_names,
                             const platform::RecordFile& data, const RebuildProgress& progress,
                             std::size_t run_keys = kRunKeys);

// The names the rebuild writes first.
std::string NewIndexName(std::string_view index_name);   // "GUNSXX01.NEW"
std::string IndexFileName(std::string_view index_name);  // "GUNSXX01.NDX"
std::string SortFileName(std::string_view index_name);   // "GUNSXX01.TMP"

enum class RebuildResult { kDone, kTooManyKeys };

// Writes and installs the three indexes; the key expression of each is
// KeyExpression of data_file_name. kTooManyKeys (an index would
// need a page number above 65,535) changes nothing. Throws DosError for a
// failure of the disk, after removing the new files.
RebuildResult InstallIndexes(const platform::DosNames& names,
                             const IndexNames& index_names,
                             std::string_view data_file_name, const GatheredKeys& keys);

// The whole rebuild of the catalogue the files name, as UTILITY's menu
// item 1, its repair and its command line and the putting back of an
// import run it: first removes the new files an interrupted rebuild left
// behind, then reads the data file (opened on channel 1) and installs the
// indexes. The keys and their temporary file are gone when it returns.
struct RebuildOutcome {
  enum Result { kDone, kNoIndexNames, kCancelled, kTooManyKeys } result = kDone;
  KeyScan scan;
  std::array<std::uint32_t, kIndexCount> key_counts{};  // per index
};
// Throws DosError for a failure of the disk.
RebuildOutcome RebuildIndexFiles(CatalogueFiles& files, const RebuildProgress& progress);

enum class IndexFilesState {
  kReady,           // all three are there and name this catalogue's data file
  kMissing,         // one or more are not on the disk (or no names derive)
  kOtherCatalogue,  // one of them was built for another data file
};
// The state of the index files of the catalogue the files name.
IndexFilesState CheckIndexFiles(const CatalogueFiles& files);

// Undoes the index updates that a program killed part-way left in their
// undo journals, as opening the indexes would, so that what reads the
// index files' bytes itself (the check) sees each file whole. A journal
// that cannot be obeyed is set aside and named in *notices. A failure of
// the disk is thrown as DosError, and the journal stays for the next try.
void UndoInterruptedIndexUpdates(const CatalogueFiles& files, JournalNotices* notices);

}  // namespace catalogue
