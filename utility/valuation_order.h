#pragma once
// The stored entries of a valuation report in the report's order (by group
// key as shown, CP437 byte order, then by entry number) in bounded memory:
// each entry is gathered with what the report sums and lays out, at most
// `run_entries` of them are held at a time, each full run is sorted and
// written to a temporary file beside the catalogue, and the runs are
// merged when read. When everything fits in one run, no file is made.
//
//   temporary file:  run 1 | run 2 | ...     each run: its entries sorted
//   entry:           the key, zero-padded to kKeyBytes, the number
//                    (big-endian), the table lines, the two amounts, the
//                    bytes the caller carries with it (in the host's
//                    order: only this process reads it)
//
// so that comparing the first kKeyBytes + 4 bytes orders by key, then by
// number. Keys hold no zero byte (the shown texts have no control bytes).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files/host_files.h"
#include "catalogue/files/run_merge.h"
#include "platform/dos_names.h"

namespace utility {

class EntryOrder {
 public:
  static constexpr std::size_t kKeyBytes = 30;  // the widest grouping field, MANUFACTURER
  // Bytes of the entry's fields carried with it, so that the report need
  // not read them again: the PDF table's caliber, purchase date and amounts.
  static constexpr std::size_t kCarriedBytes = 15 + 10 + 8 + 8;
  // About 2 MiB of entries in memory while gathering (96 bytes each).
  static constexpr std::size_t kRunEntries = 20 * 1024;

  struct Entry {
    std::array<std::uint8_t, kKeyBytes + 4> order{};
    std::uint8_t lines = 1;  // the table lines the entry's row takes
    std::array<char, kCarriedBytes> carried{};
    double price = 0, value = 0;

    std::string_view key() const;
    std::uint32_t number() const;
  };

  // Runs go to the file at temp_host when there is more than one; an old
  // file of that name is removed when the first run is written, and the
  // file when this is destroyed.
  EntryOrder(const platform::DosNames& names, std::string temp_host,
             std::size_t run_entries = kRunEntries);
  ~EntryOrder();
  EntryOrder(const EntryOrder&) = delete;
  EntryOrder& operator=(const EntryOrder&) = delete;

  // The key is cut to kKeyBytes. Throws DosError when a run cannot be
  // written.
  void Add(std::string_view key, std::uint32_t number, double price, double value,
           std::uint8_t lines = 1, std::string_view carried = {});
  // Ends the gathering; Read may follow, as often as wanted.
  void Finish();
  std::uint64_t size() const { return count_; }

  struct EntryLess {
    bool operator()(const Entry& a, const Entry& b) const;
  };
  // The entries in order: Next gives the next entry, or null after the
  // last, valid until the next call, and throws DosError when a run cannot
  // be read.
  using Reader = catalogue::RunMerge<Entry, EntryLess>;
  Reader Read() const;

 private:
  void SpillRun();

  const platform::DosNames* names_;
  std::string temp_host_;
  std::size_t run_entries_;
  std::vector<Entry> pending_;
  std::vector<Reader::Run> runs_;
  std::unique_ptr<catalogue::NewFile> file_;
  std::uint64_t file_end_ = 0;
  std::uint64_t count_ = 0;
};

// The temporary file of the catalogue's report: "GUNS.TMP" for GUNS.DAT.
std::string ReportSortFileName(std::string_view catalogue_name);

}  // namespace utility
