/*
 * Sorts the keys of several lists in bounded memory. Add packs list number, key and record number
 * into one entry; whenever run_keys_ entries are pending, SpillRun sorts them and appends them to
 * a temporary file as a run. After Finish, each Read merges its list's share of every run. If
 * nothing was spilled, the entries stay in memory and no file is made. A Reader draws on this
 * object's memory or file, so the KeyRuns must outlive it.
 */
#include "catalogue/upkeep/key_runs.h"

#include <algorithm>
#include <cstring>

#include "platform/precondition.h"

namespace catalogue {
namespace {

static_assert(KeyRuns::kEntrySize == 16 && 1 + KeyRuns::kKeyLength + 4 < 16);

// Entries loaded from the file at a time, per run being merged.
constexpr std::size_t kReadBlock = 1024;

std::uint64_t BigEndian(const std::uint8_t* bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | bytes[i];
  return v;
}

void PutBigEndian(std::uint64_t v, std::uint8_t* bytes) {
  for (int i = 7; i >= 0; --i, v >>= 8) bytes[i] = static_cast<std::uint8_t>(v);
}

// Where list `list`'s entries begin among a run's, which are in list order.
std::uint64_t EntriesBefore(const std::array<std::uint32_t, KeyRuns::kMaxLists>& counts, int list) {
  std::uint64_t before = 0;
  for (int i = 0; i < list; ++i) before += counts[static_cast<std::size_t>(i)];
  return before;
}

}  // namespace

// A run holds at least 1 key: Add spills when the pending count equals run_keys_, which 0 would
// never match.
KeyRuns::KeyRuns(const platform::DosNames& names, std::string temp_host, std::size_t run_keys)
    : names_(&names), temp_host_(std::move(temp_host)), run_keys_(std::max<std::size_t>(run_keys, 1)) {
  RemoveQuietly(*names_, temp_host_);  // left by a rebuild or check that did not end
}

KeyRuns::~KeyRuns() {
  if (file_ == nullptr) return;
  // The file is let go before its name is removed.
  file_.reset();
  RemoveQuietly(*names_, temp_host_);
}

void KeyRuns::Add(int list, std::string_view key, std::uint32_t record) {
  platform::Require(list >= 0 && list < kMaxLists, "lists are numbered from 0 to kMaxLists - 1");
  platform::Require(key.size() == kKeyLength, "a key holds kKeyLength bytes");
  platform::Require(!finished_, "no key is added after Finish");
  if (pending_.capacity() == 0) pending_.reserve(run_keys_);
  std::array<std::uint8_t, kEntrySize> bytes{};
  bytes[0] = static_cast<std::uint8_t>(list);
  std::memcpy(bytes.data() + 1, key.data(), kKeyLength);
  for (std::size_t b = 0; b < 4; ++b) {
    bytes[1 + kKeyLength + b] = static_cast<std::uint8_t>(record >> (24 - 8 * b));
  }
  // Loaded big-endian, the two integers order as the bytes do: by list, then key, then record
  // number. Equal keys therefore need no stable sort.
  pending_.push_back(Entry{BigEndian(bytes.data()), BigEndian(bytes.data() + 8)});
  ++counts_[static_cast<std::size_t>(list)];
  if (pending_.size() == run_keys_) SpillRun();
}

void KeyRuns::SpillRun() {
  if (file_ == nullptr) file_ = std::make_unique<NewFile>(*names_, temp_host_);
  std::sort(pending_.begin(), pending_.end(), EntryLess());
  Run run;
  run.offset = file_end_;
  // The top byte of `high` is the list number, the first byte packed by Add.
  for (const Entry& e : pending_) ++run.counts[e.high >> 56];
  file_->Write(file_end_, pending_.data(), pending_.size() * kEntrySize);
  file_end_ += pending_.size() * kEntrySize;
  runs_.push_back(run);
  pending_.clear();
}

void KeyRuns::Finish() {
  platform::Require(!finished_, "Finish is called once");
  finished_ = true;
  if (runs_.empty()) {
    std::sort(pending_.begin(), pending_.end(), EntryLess());
    return;
  }
  if (!pending_.empty()) SpillRun();
  std::vector<Entry>().swap(pending_);  // the memory goes back before merging
}

KeyRuns::Reader KeyRuns::Read(int list) const {
  platform::Require(finished_, "Read follows Finish");
  platform::Require(list >= 0 && list < kMaxLists, "lists are numbered from 0 to kMaxLists - 1");
  return Reader(*this, list);
}

KeyRuns::Reader::Reader(const KeyRuns& runs, int list) : merge_(runs.MergeOf(list)) {}

RunMerge<KeyRuns::Entry, KeyRuns::EntryLess> KeyRuns::MergeOf(int list) const {
  if (runs_.empty()) {
    // Here pending_ holds every entry, so the overall counts locate the list.
    return RunMerge<Entry, EntryLess>(
        std::span<const Entry>(pending_.data() + EntriesBefore(counts_, list), count(list)));
  }
  std::vector<RunMerge<Entry, EntryLess>::Run> in_file;
  for (const Run& run : runs_) {
    // With run counts 5, 3 and 4, list 2 begins 8 entries, or 128 bytes, after the run's offset.
    in_file.push_back({run.offset + EntriesBefore(run.counts, list) * kEntrySize, run.counts[static_cast<std::size_t>(list)]});
  }
  return RunMerge<Entry, EntryLess>(*file_, in_file, kReadBlock);
}

// *key points into this reader's own buffer and is overwritten by the next call.
bool KeyRuns::Reader::Next(const std::uint8_t** key, std::uint32_t* record) {
  const Entry* e = merge_.Next();
  if (e == nullptr) return false;
  PutBigEndian(e->high, current_.data());
  PutBigEndian(e->low, current_.data() + 8);
  *key = current_.data() + 1;
  *record = 0;
  for (std::size_t b = 0; b < 4; ++b) *record = *record << 8 | current_[1 + kKeyLength + b];
  return true;
}

}  // namespace catalogue
