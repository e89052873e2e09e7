/*
 * Rebuilds the index files from the data file. RebuildIndexes drives it: one pass over the records
 * gathers a key list for each index and sorts it, then each list becomes a complete index image in
 * memory, written under a .NEW name and read back. The .NDX files are replaced after every new
 * file has passed its check, so a failure before that leaves the old indexes as they were. One
 * position i stands for the same index in kIndexKinds, the index names, the key lists and
 * kIndexTitles.
 */
#include "utility/index_rebuild.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "catalogue/console/masks.h"
#include "catalogue/files/encodings.h"
#include "catalogue/files/entry_records.h"
#include "index_engine/tree_check.h"
#include "platform/dos_errors.h"
#include "utility/host_files.h"
#include "utility/index_switch.h"
#include "utility/load_catalogue.h"

namespace utility {
namespace {

// Padded to 14 characters so the columns of RebuildSummary line up.
constexpr const char* kIndexTitles[] = {"CLASSIFICATION", "TYPE          ", "MANUFACTURER  "};

// A file that reads back other than it was written.
void CheckWritten(const platform::DosNames& names, const std::string& host,
                  const std::vector<IndexedKey>& keys) {
  const index_engine::IndexFileReport r = index_engine::CheckIndexFile(names.fs(), host);
  // The sizes are compared first, so the loop cannot run past the end of r.entries.
  bool same = r.sound() && r.entries.size() == keys.size();
  for (std::size_t i = 0; same && i < keys.size(); ++i) {
    same = r.entries[i].key == keys[i].key && r.entries[i].record == keys[i].record;
  }
  if (!same) throw platform::DosError(platform::kErrDiskMedia);
}

}  // namespace

bool IsIndexedStatus(int status) {
  return catalogue::IsStoredEntryStatus(status) || catalogue::IsDeletedStatus(status);
}

IndexKeySets CollectIndexKeys(const platform::RecordFile& data, const RebuildProgress& progress) {
  IndexKeySets sets;
  const std::uint32_t records = data.RecordCount();
  catalogue::EntryBytes record{};
  for (std::uint32_t n = 1; n <= records; ++n) {
    data.Read(n, record);
    sets.records_read = n;
    const int status = catalogue::GetInteger(catalogue::SlotBytes(record, catalogue::kEntryStatusSlot));
    if (IsIndexedStatus(status)) {
      ++sets.entries_indexed;
      for (std::size_t i = 0; i < catalogue::kIndexKinds.size(); ++i) {
        const std::size_t offset = catalogue::SlotOfField(catalogue::kIndexKinds[i].field).offset;
        std::string key(reinterpret_cast<const char*>(record.data() + offset), catalogue::kIndexKeyLength);
        // A blank field adds no key, so an entry counted in entries_indexed may add fewer keys
        // than there are indexes, or none.
        if (!catalogue::IsBlankKey(key)) sets.keys[i].push_back(IndexedKey{std::move(key), n});
      }
    }
    // A cancel here returns before the sort, with the lists partial and unsorted; they must not be
    // installed.
    if (n % kProgressStep == 0 && progress && !progress(n)) {
      sets.cancelled = true;
      return sets;
    }
  }
  // Reports the final count, which the step may have missed; an empty file reports 0. A refusal
  // here cancels too.
  if (progress && !progress(sets.records_read)) sets.cancelled = true;
  for (std::vector<IndexedKey>& keys : sets.keys) {
    // Only the keys are compared, and the stable sort leaves equal keys in rising record order.
    // memcmp orders bytes as unsigned, the order BuildIndexImage asks for.
    std::stable_sort(keys.begin(), keys.end(), [](const IndexedKey& a, const IndexedKey& b) {
      return std::memcmp(a.key.data(), b.key.data(), catalogue::kIndexKeyLength) < 0;
    });
  }
  return sets;
}

std::string NewIndexName(std::string_view index_name) { return std::string(index_name) + ".NEW"; }
std::string IndexFileName(std::string_view index_name) { return std::string(index_name) + ".NDX"; }

RebuildResult InstallIndexes(const platform::DosNames& names,
                             const catalogue::IndexNames& index_names,
                             std::string_view data_file_name, const IndexKeySets& keys) {
  std::array<std::string, catalogue::kIndexCount> fresh;
  std::array<std::string, catalogue::kIndexCount> final_names;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    fresh[i] = HostPath(names, NewIndexName(index_names[i]));
    final_names[i] = HostPath(names, IndexFileName(index_names[i]));
  }
  auto remove_fresh = [&] {
    for (const std::string& f : fresh) RemoveQuietly(names, f);
  };
  try {
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      const std::optional<std::vector<std::uint8_t>> image = BuildIndexImage(
          keys.keys[i], catalogue::kIndexKeyLength,
          catalogue::KeyExpression(data_file_name, catalogue::kIndexKinds[i].kind));
      // This return bypasses the catch block, so the new files of earlier indexes are removed
      // here.
      if (!image) {
        remove_fresh();
        return RebuildResult::kTooManyKeys;
      }
      WriteNewFile(names, fresh[i], *image);
      CheckWritten(names, fresh[i], keys.keys[i]);
    }
    // A separate loop, since replacements are not undone: if the second fails, the first index is
    // already new and the others are old.
    for (std::size_t i = 0; i < fresh.size(); ++i) ReplaceFile(names, fresh[i], final_names[i]);
  } catch (...) {
    remove_fresh();
    throw;
  }
  return RebuildResult::kDone;
}

RebuildOutcome RebuildIndexes(Session& s, const RebuildProgress& progress) {
  RebuildOutcome outcome;
  const std::optional<catalogue::IndexNames> index_names = CurrentIndexNames(s);
  if (!index_names) {
    outcome.result = RebuildOutcome::kNoIndexNames;
    return outcome;
  }
  const platform::DosNames& names = s.files.dos_names();
  // Clears new files left by an interrupted run, even if this one is cancelled before it writes
  // any.
  for (const std::string& n : *index_names) RemoveQuietly(names, HostPath(names, NewIndexName(n)));
  OpenDataRecords(s);
  outcome.keys = CollectIndexKeys(s.files.data(), progress);
  if (outcome.keys.cancelled) {
    outcome.result = RebuildOutcome::kCancelled;
  } else if (InstallIndexes(names, *index_names, s.files.names.data, outcome.keys) ==
             RebuildResult::kTooManyKeys) {
    outcome.result = RebuildOutcome::kTooManyKeys;
  }
  return outcome;
}

std::vector<std::string> RebuildSummary(const catalogue::IndexNames& index_names, const IndexKeySets& keys) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < index_names.size(); ++i) {
    lines.push_back(std::string(kIndexTitles[i]) + "  " + IndexFileName(index_names[i]) + "  " +
                    console::NumberMask("#########", static_cast<double>(keys.keys[i].size())) + " keys");
  }
  lines.push_back("Entries indexed:" + console::PlainNumber(keys.entries_indexed) +
                  "  (records read:" + console::PlainNumber(keys.records_read) + ")");
  return lines;
}

}  // namespace utility
