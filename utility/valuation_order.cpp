/*
 * Sorts entries that may outgrow memory: each is packed into a fixed-size record, a full buffer is
 * sorted and appended to a temporary file, and a merge reads the runs back. Whether runs_ is empty
 * decides the path: with no run written, Finish sorts the entries in memory and Read serves them
 * from there; otherwise Finish spills the remainder and Read merges from the file. Finish has to
 * come between the last Add and the first Read.
 */
#include "utility/valuation_order.h"

#include <algorithm>
#include <cstring>

namespace utility {
namespace {

// What the merge may hold of every run together, and at least per run.
constexpr std::size_t kMergeBytes = 2 * 1024 * 1024;
constexpr std::size_t kMinReadEntries = 64;

static_assert(EntryOrder::kRunEntries * sizeof(EntryOrder::Entry) <= 2u << 20);

}  // namespace

bool EntryOrder::EntryLess::operator()(const Entry& a, const Entry& b) const {
  return std::memcmp(a.order.data(), b.order.data(), a.order.size()) < 0;
}

std::string_view EntryOrder::Entry::key() const {
  const auto* bytes = reinterpret_cast<const char*>(order.data());
  return std::string_view(bytes, strnlen(bytes, kKeyBytes));
}

std::uint32_t EntryOrder::Entry::number() const {
  std::uint32_t n = 0;
  for (std::size_t b = 0; b < 4; ++b) n = n << 8 | order[kKeyBytes + b];
  return n;
}

std::string ReportSortFileName(std::string_view catalogue_name) {
  return std::string(catalogue_name) + ".TMP";
}

EntryOrder::EntryOrder(const platform::DosNames& names, std::string temp_host, std::size_t run_entries)
    : names_(&names), temp_host_(std::move(temp_host)), run_entries_(std::max<std::size_t>(run_entries, 1)) {}

EntryOrder::~EntryOrder() {
  // Without a spill there is no file to remove. The file object goes before the name does, so that
  // it no longer holds the file by then.
  if (file_ == nullptr) return;
  file_.reset();
  catalogue::RemoveQuietly(*names_, temp_host_);
}

void EntryOrder::Add(std::string_view key, std::uint32_t number, double price, double value,
                     std::uint8_t lines, std::string_view carried) {
  if (pending_.capacity() == 0) pending_.reserve(run_entries_);
  Entry e;
  // (An empty view may hold no pointer, which memcpy must not be given.)
  if (!key.empty()) std::memcpy(e.order.data(), key.data(), std::min(key.size(), kKeyBytes));
  // Highest byte first, so that memcmp agrees with numeric order: 3 is stored as 0, 0, 0, 3 and
  // sorts before 258, stored as 0, 0, 1, 2.
  for (std::size_t b = 0; b < 4; ++b) e.order[kKeyBytes + b] = static_cast<std::uint8_t>(number >> (24 - 8 * b));
  e.lines = lines;
  if (!carried.empty()) std::memcpy(e.carried.data(), carried.data(), std::min(carried.size(), kCarriedBytes));
  e.price = price;
  e.value = value;
  pending_.push_back(e);
  ++count_;
  if (pending_.size() == run_entries_) SpillRun();
}

void EntryOrder::SpillRun() {
  if (file_ == nullptr) file_ = std::make_unique<catalogue::NewFile>(*names_, temp_host_);
  std::sort(pending_.begin(), pending_.end(), EntryLess());
  file_->Write(file_end_, pending_.data(), pending_.size() * sizeof(Entry));
  runs_.push_back({file_end_, pending_.size()});
  file_end_ += pending_.size() * sizeof(Entry);
  pending_.clear();
}

void EntryOrder::Finish() {
  if (runs_.empty()) {
    std::sort(pending_.begin(), pending_.end(), EntryLess());
    return;
  }
  if (!pending_.empty()) SpillRun();
  std::vector<Entry>().swap(pending_);  // the memory goes back before merging
}

EntryOrder::Reader EntryOrder::Read() const {
  if (runs_.empty()) return Reader(pending_);
  // The merge's share of memory, split between the runs.
  const std::size_t share = kMergeBytes / sizeof(Entry) / runs_.size();
  // At 96 bytes an entry the share is 21,845 entries; four runs get 5,461 each. Past 341 runs the
  // floor of 64 applies, and memory grows with the number of runs.
  return Reader(*file_, runs_, std::max(share, kMinReadEntries));
}

}  // namespace utility
