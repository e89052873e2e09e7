/*
 * Rebuilds the index files in two phases, gathering and installing. ScanKeys passes records to
 * AddIndexKeys, whose keys go into the KeyRuns inside GatheredKeys. InstallIndexes then reads
 * those runs twice for each index, once to write the new file and once to check it, before it
 * replaces an old one. Gathering must have ended uncancelled first, since runs can be read only
 * after their Finish. CheckIndexFiles and UndoInterruptedIndexUpdates stand apart and work on
 * index files already on the disk.
 */
#include "catalogue/upkeep/index_rebuild.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "catalogue/files/host_files.h"
#include "index_engine/index_engine.h"
#include "index_engine/index_file.h"
#include "platform/dos_errors.h"
#include "platform/record_window.h"

namespace catalogue {
namespace {

// A file that reads back other than the keys it was written from.
void CheckWritten(const platform::DosNames& names, const std::string& host, const KeyRuns& runs,
                  int index) {
  // A second reader of the runs moves in step with the walk over the file: the n-th key reported
  // must match the n-th expected key in bytes and in record number.
  KeyRuns::Reader expected = runs.Read(index);
  const std::uint8_t* want = nullptr;
  std::uint32_t want_record = 0;
  bool same = true;
  std::optional<platform::DosError> failure;
  const index_engine::IndexFileReport r = index_engine::CheckIndexFile(
      names.fs(), host, [&](const index_engine::IndexHeader&, const std::uint8_t* key, std::uint32_t record) {
        if (!same) return;
        // The error is kept and thrown after the walk, so it does not unwind through
        // CheckIndexFile, and a failed read of the runs is reported as itself and not as
        // kErrDiskMedia.
        try {
          same = expected.Next(&want, &want_record) && want_record == record &&
                 std::memcmp(want, key, kIndexKeyLength) == 0;
        } catch (const platform::DosError& e) {
          failure = e;
          same = false;
        }
      });
  if (failure) throw *failure;
  // The last Next catches a file that ends early: with 5 keys expected and 4 in the file, every
  // comparison matches, but a fifth key is still waiting.
  if (!r.sound() || !same || expected.Next(&want, &want_record)) {
    throw platform::DosError(platform::kErrDiskMedia);
  }
}

// Writes the new index file from its keys in order, with the permissions
// of the file it will replace.
RebuildResult WriteIndex(const platform::DosNames& names, const std::string& host,
                         const std::string& replaced, const KeyRuns& runs, int index,
                         const std::string& key_expression) {
  // Stays null until fits() has agreed, so too many keys leave no file behind. The sink captures
  // it by reference and must not run before it is set.
  std::unique_ptr<NewFile> file;
  index_engine::IndexFileWriter writer(runs.count(index), kIndexKeyLength, key_expression,
                                       [&](std::uint32_t page, const std::uint8_t* bytes) {
                                         file->Write(std::uint64_t{page} * index_engine::kPageSize,
                                                     bytes, index_engine::kPageSize);
                                       });
  if (!writer.fits()) return RebuildResult::kTooManyKeys;
  file = std::make_unique<NewFile>(names, host, replaced);
  KeyRuns::Reader keys = runs.Read(index);
  const std::uint8_t* key = nullptr;
  std::uint32_t record = 0;
  while (keys.Next(&key, &record)) writer.Add(key, record);
  // The writer finishes before the file does, because its sink writes through `file`.
  writer.Finish();
  file->Finish();
  return RebuildResult::kDone;
}

}  // namespace

bool IsIndexedStatus(int status) {
  return IsStoredEntryStatus(status) || IsDeletedStatus(status);
}

bool AddIndexKeys(std::span<const std::uint8_t> record, std::uint32_t n, const AddKey& add) {
  if (!IsIndexedStatus(GetInteger(SlotBytes(record, kEntryStatusSlot)))) return false;
  for (std::size_t i = 0; i < kIndexKinds.size(); ++i) {
    // The key is a view into the record's bytes, so an `add` that keeps it must copy it.
    const std::string_view key = SlotText(record, SlotOfField(kIndexKinds[i].field)).substr(0, kIndexKeyLength);
    if (!IsBlankKey(key)) add(static_cast<int>(i), key, n);
  }
  // True even if every key was blank: entries_indexed counts entries, not keys.
  return true;
}

KeyScan ScanKeys(const platform::RecordFile& data, const RebuildProgress& progress,
                 const AddKey& add) {
  KeyScan scan;
  const std::uint32_t records = data.RecordCount();
  platform::RecordWindow ahead;  // the data file read a block at a time
  for (std::uint32_t n = 1; n <= records; ++n) {
    const std::span<const std::uint8_t> record = ahead.Record(data, n);
    scan.records_read = n;
    if (AddIndexKeys(record, n, add)) ++scan.entries_indexed;
    // With 1,200 records progress is called at 500 and 1,000, then at 1,200 by the call after the
    // loop. An empty progress function never cancels.
    if (n % kProgressStep == 0 && progress && !progress(n)) {
      scan.cancelled = true;
      return scan;
    }
  }
  // A false answer here still cancels, although every record has been read. An empty data file
  // reports 0.
  if (progress && !progress(scan.records_read)) scan.cancelled = true;
  return scan;
}

GatheredKeys GatherIndexKeys(const platform::DosNames& names,
                             const IndexNames& index_names,
                             const platform::RecordFile& data, const RebuildProgress& progress,
                             std::size_t run_keys) {
  // One temporary file, named after the first index, serves the keys of all the indexes.
  GatheredKeys gathered(KeyRuns(names, HostPath(names, SortFileName(index_names[0])), run_keys));
  // Beyond this many keys the leaves alone would pass the last page number.
  const std::uint64_t most = index_engine::IndexFileWriter::MostKeys(kIndexKeyLength);
  // Assigns only the KeyScan part; the runs were filled by the callback during the scan and are
  // left alone.
  static_cast<KeyScan&>(gathered) =
      ScanKeys(data, progress, [&](int index, std::string_view key, std::uint32_t record) {
        if (gathered.runs.count(index) < most) gathered.runs.Add(index, key, record);
      });
  // Cancelled runs stay unfinished, and Read would refuse them, so callers must look at
  // `cancelled` before installing.
  if (!gathered.cancelled) gathered.runs.Finish();
  return gathered;
}

std::string NewIndexName(std::string_view index_name) { return std::string(index_name) + ".NEW"; }
std::string IndexFileName(std::string_view index_name) { return std::string(index_name) + ".NDX"; }
std::string SortFileName(std::string_view index_name) { return std::string(index_name) + ".TMP"; }

RebuildResult InstallIndexes(const platform::DosNames& names,
                             const IndexNames& index_names,
                             std::string_view data_file_name, const GatheredKeys& keys) {
  std::array<std::string, kIndexCount> fresh;
  std::array<std::string, kIndexCount> final_names;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    fresh[i] = HostPath(names, NewIndexName(index_names[i]));
    final_names[i] = HostPath(names, IndexFileName(index_names[i]));
  }
  // Covers all the new names, whether or not a file was written under each yet.
  auto remove_fresh = [&] {
    for (const std::string& f : fresh) RemoveQuietly(names, f);
  };
  try {
    // Every new file is written and checked before the next loop replaces the first old one, so a
    // failure in this loop leaves the old indexes untouched.
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      const int index = static_cast<int>(i);
      if (WriteIndex(names, fresh[i], final_names[i], keys.runs, index,
                     KeyExpression(data_file_name, kIndexKinds[i].kind)) ==
          RebuildResult::kTooManyKeys) {
        // A plain return does not pass through the catch below, and earlier indexes may already
        // have been written: if the second does not fit, the first one's new file must still go.
        remove_fresh();
        return RebuildResult::kTooManyKeys;
      }
      CheckWritten(names, fresh[i], keys.runs, index);
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      // An old file's journal must not be undone on the new file: it is
      // gone from the disk before the new file takes the name.
      RemoveIfPresent(names, HostPath(names, platform::UndoJournalName(IndexFileName(index_names[i]))));
      ReplaceFile(names, fresh[i], final_names[i]);
    }
  } catch (...) {
    remove_fresh();
    throw;
  }
  return RebuildResult::kDone;
}

RebuildOutcome RebuildIndexFiles(CatalogueFiles& files, const RebuildProgress& progress) {
  RebuildOutcome outcome;
  // Settled before anything is removed or opened, so a data file name that yields no index names
  // changes nothing on the disk.
  const std::optional<IndexNames> index_names = DeriveIndexNames(files.names.data);
  if (!index_names) {
    outcome.result = RebuildOutcome::kNoIndexNames;
    return outcome;
  }
  const platform::DosNames& names = files.dos_names();
  for (const std::string& n : *index_names) RemoveQuietly(names, HostPath(names, NewIndexName(n)));
  files.OpenDataFile();
  // The keys and their temporary file go when this returns.
  const GatheredKeys keys = GatherIndexKeys(names, *index_names, files.data(), progress);
  // Copies only the KeyScan part of the gathered keys.
  outcome.scan = keys;
  // Filled in for a cancelled scan too, with the keys gathered until then. A count stops at the
  // limit set in GatherIndexKeys, so it can be lower than the number of keys in the data file.
  for (int i = 0; i < kIndexCount; ++i) {
    outcome.key_counts[static_cast<std::size_t>(i)] = keys.runs.count(i);
  }
  if (keys.cancelled) {
    outcome.result = RebuildOutcome::kCancelled;
  } else if (InstallIndexes(names, *index_names, files.names.data, keys) ==
             RebuildResult::kTooManyKeys) {
    outcome.result = RebuildOutcome::kTooManyKeys;
  }
  return outcome;
}

IndexFilesState CheckIndexFiles(const CatalogueFiles& files) {
  const std::optional<IndexNames> index_names = DeriveIndexNames(files.names.data);
  if (!index_names) return IndexFilesState::kMissing;
  const platform::DosNames& dos = files.dos_names();
  IndexFilesState state = IndexFilesState::kReady;
  for (const std::string& name : *index_names) {
    const std::string host = HostPath(dos, IndexFileName(name));
    // A missing file outranks one of another catalogue: if the first index names another data file
    // and the third is absent, the answer is kMissing.
    if (!FileExists(dos, host)) return IndexFilesState::kMissing;
    const index_engine::IndexFileReport r = index_engine::CheckIndexFile(dos.fs(), host);
    // The header's key expression is consulted only when the file was readable; this test compares
    // names and does not look at r.sound().
    if (r.readable && NamesAnotherDataFile(r.header.key_expression, files.names.data)) {
      state = IndexFilesState::kOtherCatalogue;
    }
  }
  return state;
}

void UndoInterruptedIndexUpdates(const CatalogueFiles& files, JournalNotices* notices) {
  const std::optional<IndexNames> index_names = DeriveIndexNames(files.names.data);
  if (!index_names) return;
  for (const std::string& name : *index_names) {
    const std::string index = IndexFileName(name);
    const index_engine::IndexJournalRecovery r = index_engine::RecoverIndexJournal(files.dos_names(), index);
    // The notice is recorded before the error is thrown, so the caller learns of a journal set
    // aside even when recovery then fails.
    if (!r.aside.empty()) notices->push_back(NoticeOf(platform::UndoJournalName(index), r.aside, r.problem));
    if (r.error != 0) {
      throw platform::ErrorFromErrno(r.error, false, HostPath(files.dos_names(), platform::UndoJournalName(index)));
    }
  }
}

}  // namespace catalogue
