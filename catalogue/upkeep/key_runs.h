#pragma once
// Keys in several lists (the rebuild's three indexes; the check's keys of
// the data file and of the index files), gathered in any order and given
// back per list in key order (equal keys by record number) in bounded
// memory: they are held packed, at most `run_keys` at a time; each full
// run is sorted and written to a temporary file, and the runs are merged
// when read. When everything fits in one run, no file is made.
//
//   temporary file:  run 1 | run 2 | ...    each run: its entries sorted
//   entry: the bytes  list number, key, record number (big-endian), 0
//          held as two 64-bit numbers (in the host's order: the file is
//          read back only by the process that wrote it)
//
// so that comparing the numbers orders by list, then key, then record.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/host_files.h"
#include "catalogue/files/index_names.h"
#include "catalogue/files/run_merge.h"
#include "platform/dos_names.h"

namespace catalogue {

class KeyRuns {
 public:
  static constexpr std::size_t kKeyLength = kIndexKeyLength;
  struct Entry {
    std::uint64_t high = 0;  // bytes 0 to 7, the first the most significant
    std::uint64_t low = 0;   // bytes 8 to 15
  };
  static constexpr std::size_t kEntrySize = sizeof(Entry);
  struct EntryLess {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.high < b.high || (a.high == b.high && a.low < b.low);
    }
  };

  static constexpr int kMaxLists = 8;

  // Runs go to the file at temp_host when there is more than one; it is
  // removed when this is made (a file left by a crash) and destroyed.
  // Lists are numbered from 0 to kMaxLists - 1.
  KeyRuns(const platform::DosNames& names, std::string temp_host, std::size_t run_keys);
  ~KeyRuns();
  KeyRuns(KeyRuns&&) = default;  // the moved-from one no longer owns the file
  KeyRuns& operator=(KeyRuns&&) = delete;

  // `key` holds kKeyLength bytes; only before Finish. Throws DosError when
  // a run cannot be written.
  void Add(int list, std::string_view key, std::uint32_t record);
  void Add(int list, const std::uint8_t* key, std::uint32_t record) {
    Add(list, std::string_view(reinterpret_cast<const char*>(key), kKeyLength), record);
  }
  // Ends the gathering, once; Read may follow, and only then. These
  // promises, and the list numbers, are checked in every build
  // (platform/precondition.h).
  void Finish();
  std::uint32_t count(int list) const { return counts_[static_cast<std::size_t>(list)]; }

  // One list's keys in order, while this is not moved. Throws DosError
  // when a run cannot be read.
  class Reader {
   public:
    // The next key and record, or false after the last.
    bool Next(const std::uint8_t** key, std::uint32_t* record);

   private:
    friend class KeyRuns;
    Reader(const KeyRuns& runs, int list);

    RunMerge<Entry, EntryLess> merge_;
    std::array<std::uint8_t, kEntrySize> current_{};  // the last entry given, as bytes
  };
  Reader Read(int list) const;

 private:
  using Counts = std::array<std::uint32_t, kMaxLists>;  // per list
  struct Run {
    std::uint64_t offset = 0;  // of its first entry in the file
    Counts counts{};
  };
  void SpillRun();
  // List `list`'s entries among those of the runs.
  RunMerge<Entry, EntryLess> MergeOf(int list) const;

  const platform::DosNames* names_;
  std::string temp_host_;
  std::size_t run_keys_;
  std::vector<Entry> pending_;  // the run being gathered, unsorted
  std::vector<Run> runs_;       // written to the file
  std::unique_ptr<NewFile> file_;
  std::uint64_t file_end_ = 0;
  Counts counts_{};
  bool finished_ = false;
};

}  // namespace catalogue
