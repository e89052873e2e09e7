#include "utility/valuation_order.h"

#include <algorithm>
#include <cstring>

namespace utility {
namespace {

// What the merge may hold of every run together, and at least per run.
constexpr std::size_t kMergeBytes = 2 * 1024 * 1024;
constexpr std::size_t kMinReadEntries = 64;

bool Less(const EntryOrder::Entry& a, const EntryOrder::Entry& b) {
  return std::memcmp(a.order.data(), b.order.data(), a.order.size()) < 0;
}

static_assert(EntryOrder::kRunEntries * sizeof(EntryOrder::Entry) <= 2u << 20);

}  // namespace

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
  std::sort(pending_.begin(), pending_.end(), Less);
  file_->Write(file_end_, pending_.data(), pending_.size() * sizeof(Entry));
  runs_.push_back({file_end_, pending_.size()});
  file_end_ += pending_.size() * sizeof(Entry);
  pending_.clear();
}

void EntryOrder::Finish() {
  if (runs_.empty()) {
    std::sort(pending_.begin(), pending_.end(), Less);
    return;
  }
  if (!pending_.empty()) SpillRun();
  std::vector<Entry>().swap(pending_);  // the memory goes back before merging
}

EntryOrder::Reader EntryOrder::Read() const { return Reader(*this); }

EntryOrder::Reader::Reader(const EntryOrder& order) : order_(&order) {
  if (order.runs_.empty()) {
    Source s;
    s.at = order.pending_.data();
    s.end = s.at + order.pending_.size();
    sources_.push_back(std::move(s));
  } else {
    for (const Run& r : order.runs_) sources_.push_back({r.offset, r.count, {}, nullptr, nullptr});
  }
}

bool EntryOrder::Reader::Refill(Source& s) {
  if (s.at != s.end) return true;
  if (s.remaining == 0) return false;
  const std::size_t share = kMergeBytes / sizeof(Entry) / std::max<std::size_t>(sources_.size(), 1);
  const std::size_t n = static_cast<std::size_t>(
      std::min<std::uint64_t>(s.remaining, std::max(share, kMinReadEntries)));
  s.buffer.resize(n);
  order_->file_->Read(s.offset, s.buffer.data(), n * sizeof(Entry));
  s.offset += n * sizeof(Entry);
  s.remaining -= n;
  s.at = s.buffer.data();
  s.end = s.at + n;
  return true;
}

bool EntryOrder::Reader::Before(std::size_t a, std::size_t b) const {
  return Less(*sources_[heap_[a]].at, *sources_[heap_[b]].at);
}

void EntryOrder::Reader::SiftDown(std::size_t i) {
  for (;;) {
    std::size_t least = i;
    const std::size_t l = 2 * i + 1, r = l + 1;
    if (l < heap_.size() && Before(l, least)) least = l;
    if (r < heap_.size() && Before(r, least)) least = r;
    if (least == i) return;
    std::swap(heap_[i], heap_[least]);
    i = least;
  }
}

const EntryOrder::Entry* EntryOrder::Reader::Next() {
  if (!started_) {
    started_ = true;
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      if (Refill(sources_[i])) heap_.push_back(i);
    }
    for (std::size_t i = heap_.size() / 2; i-- > 0;) SiftDown(i);
  }
  if (heap_.empty()) return nullptr;
  Source& s = sources_[heap_[0]];
  current_ = *s.at++;
  if (!Refill(s)) {
    heap_[0] = heap_.back();
    heap_.pop_back();
  }
  if (!heap_.empty()) SiftDown(0);
  return &current_;
}

}  // namespace utility
