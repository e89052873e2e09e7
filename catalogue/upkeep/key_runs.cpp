#include "catalogue/upkeep/key_runs.h"

#include <algorithm>
#include <cstring>

#include "platform/precondition.h"

namespace catalogue {
namespace {

static_assert(KeyRuns::kEntrySize == 16 && 1 + KeyRuns::kKeyLength + 4 < 16);

// Entries loaded from the file at a time, per run being merged.
constexpr std::size_t kReadBlock = 1024;

bool EntryLess(const KeyRuns::Entry& a, const KeyRuns::Entry& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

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

KeyRuns::KeyRuns(const platform::DosNames& names, std::string temp_host, std::size_t run_keys)
    : names_(&names), temp_host_(std::move(temp_host)), run_keys_(std::max<std::size_t>(run_keys, 1)) {
  RemoveQuietly(*names_, temp_host_);  // left by a rebuild or check that did not end
}

KeyRuns::~KeyRuns() {
  if (file_ == nullptr) return;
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
  pending_.push_back(Entry{BigEndian(bytes.data()), BigEndian(bytes.data() + 8)});
  ++counts_[static_cast<std::size_t>(list)];
  if (pending_.size() == run_keys_) SpillRun();
}

void KeyRuns::SpillRun() {
  if (file_ == nullptr) file_ = std::make_unique<NewFile>(*names_, temp_host_);
  std::sort(pending_.begin(), pending_.end(), EntryLess);
  Run run;
  run.offset = file_end_;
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
    std::sort(pending_.begin(), pending_.end(), EntryLess);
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

KeyRuns::Reader::Reader(const KeyRuns& runs, int list) : runs_(&runs) {
  if (runs.runs_.empty()) {
    Source s;
    s.at = runs.pending_.data() + EntriesBefore(runs.counts_, list);
    s.end = s.at + runs.count(list);
    sources_.push_back(std::move(s));
  } else {
    for (const Run& run : runs.runs_) {
      Source s;
      s.offset = run.offset + EntriesBefore(run.counts, list) * kEntrySize;
      s.remaining = run.counts[static_cast<std::size_t>(list)];
      if (Refill(s)) sources_.push_back(std::move(s));
    }
  }
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i].at != sources_[i].end) heap_.push_back(i);
  }
  for (std::size_t i = heap_.size() / 2; i-- > 0;) SiftDown(i);
}

bool KeyRuns::Reader::Refill(Source& s) {
  if (s.remaining == 0) return false;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(s.remaining, kReadBlock));
  s.buffer.resize(n);
  runs_->file_->Read(s.offset, s.buffer.data(), n * kEntrySize);
  s.offset += n * kEntrySize;
  s.remaining -= n;
  s.at = s.buffer.data();
  s.end = s.at + n;
  return true;
}

bool KeyRuns::Reader::Before(std::size_t a, std::size_t b) const {
  const Source& x = sources_[heap_[a]];
  const Source& y = sources_[heap_[b]];
  return EntryLess(*x.at, *y.at);
}

void KeyRuns::Reader::SiftDown(std::size_t i) {
  while (true) {
    std::size_t least = i;
    for (std::size_t c = 2 * i + 1; c <= 2 * i + 2 && c < heap_.size(); ++c) {
      if (Before(c, least)) least = c;
    }
    if (least == i) return;
    std::swap(heap_[i], heap_[least]);
    i = least;
  }
}

bool KeyRuns::Reader::Next(const std::uint8_t** key, std::uint32_t* record) {
  if (heap_.empty()) return false;
  Source& s = sources_[heap_.front()];
  PutBigEndian(s.at->high, current_.data());
  PutBigEndian(s.at->low, current_.data() + 8);
  if (++s.at == s.end && !Refill(s)) {
    heap_.front() = heap_.back();
    heap_.pop_back();
  }
  if (!heap_.empty()) SiftDown(0);
  *key = current_.data() + 1;
  *record = 0;
  for (std::size_t b = 0; b < 4; ++b) *record = *record << 8 | current_[1 + kKeyLength + b];
  return true;
}

}  // namespace catalogue
